#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// A read-only store of keys holding named values, in the place of the machine-wide registry.
class KeyStore {
public:
    enum class ValueType { Text, Number, Other };
    struct Value {
        ValueType type = ValueType::Other;
        QByteArray data; // as stored: UTF-8 text with its terminating NUL, or a 32-bit number
    };

    virtual ~KeyStore() = default;
    virtual bool hasKey(const QString &root, const QString &keyName) const = 0;
    virtual std::optional<Value> value(
        const QString &root, const QString &keyName, const QString &valueName) const = 0;
};

/// The store of this platform: it holds no keys.
class EmptyKeyStore : public KeyStore {
public:
    bool hasKey(const QString &, const QString &) const override { return false; }
    std::optional<Value> value(const QString &, const QString &, const QString &) const override
    {
        return std::nullopt;
    }
};

inline const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

/// Reads value subKeyRef of key keyName under keyRoot into keyVal and returns true: a text
/// value without its terminating NUL, a number in decimal digits, any other type leaves keyVal
/// as it was. A missing key or value, or data beyond 1024 bytes, gives "" and false.
bool GetKeyValue(const KeyStore &store, const QString &keyRoot, const QString &keyName,
    const QString &subKeyRef, QString &keyVal);

#pragma once

#include "core/iniresult.h"

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <optional>

/// One INI file read and written the way classic profile functions do: sections and keys without
/// regard to case, the first of duplicates wins, blanks around keys and values trimmed, values
/// as plain UTF-8 text. A write keeps every other line byte for byte and replaces the file
/// atomically, so a failed write never leaves a truncated file.
class IniProfile {
public:
    explicit IniProfile(const QString &filePath);

    QString filePath() const { return m_filePath; }

    /// Files written from now on get exactly these permissions (e.g. 0600 for private files).
    void setFilePermissions(QFileDevice::Permissions permissions);

    /// The stored value, or defaultValue when the file, section or key is missing.
    QString readText(const QString &section, const QString &key, const QString &defaultValue) const;

    /// As readText, cut to capacity - 1 characters as a buffer of that size would hold it.
    QString readText(const QString &section, const QString &key, const QString &defaultValue,
        int capacity) const;

    /// The decimal number at the start of the value (sign allowed, clamped to int); 0 when the
    /// value does not begin with one; defaultValue when the key is missing or its value empty.
    int readInt(const QString &section, const QString &key, int defaultValue) const;

    /// Sets key=value in section, creating the file, section and key as needed.
    IniResult writeText(const QString &section, const QString &key, const QString &value);

    /// Largest file the module reads; a bigger one reads as missing and is never rewritten.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

private:
    std::optional<QString> findValue(const QString &section, const QString &key) const;

    QString m_filePath;
    std::optional<QFileDevice::Permissions> m_permissions;
};

/*
 * Looks up one named value in a KeyStore and turns it into text, emptying the result when the
 * lookup fails.
 */
#include "about/keystore.h"

#include <QtEndian>

namespace {
constexpr int kValueBufferSize = 1024;
}

bool GetKeyValue(const KeyStore &store, const QString &keyRoot, const QString &keyName,
    const QString &subKeyRef, QString &keyVal)
{
    if (!store.hasKey(keyRoot, keyName)) {
        keyVal.clear();
        return false;
    }
    const std::optional<KeyStore::Value> value = store.value(keyRoot, keyName, subKeyRef);
    // The limit counts the stored bytes, so 1023 bytes of text plus the NUL still pass.
    if (!value || value->data.size() > kValueBufferSize) {
        keyVal.clear();
        return false;
    }
    QByteArray data = value->data;
    if (data.endsWith('\0'))
        data.chop(1);
    switch (value->type) {
    case KeyStore::ValueType::Text:
        keyVal = QString::fromUtf8(data);
        break;
    case KeyStore::ValueType::Number:
        // Uses the unchopped data, since a small number also ends in a zero byte: 05 00 00 00
        // would shrink to three bytes. Any other length leaves keyVal alone, yet the result is
        // true.
        if (value->data.size() == 4)
            keyVal = QString::number(qFromLittleEndian<qint32>(value->data.constData()));
        break;
    case KeyStore::ValueType::Other:
        break;
    }
    return true;
}

/*
 * Makes session tokens and turns a token back into bytes to hash it for the store, wiping the raw
 * bytes after use.
 */
#include "serve/sessiontoken.h"

#include "access/sodiumhash.h"

namespace {

constexpr int kTokenBytes = 32;

bool IsLowerHex(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

QString NewSessionToken()
{
    QByteArray bytes = SodiumHash::RandomBytes(kTokenBytes);
    const QString token = QString::fromLatin1(bytes.toHex());
    SodiumHash::Wipe(bytes);
    return token;
}

QByteArray SessionTokenHash(const QString &token)
{
    // 2 * 32 = 64 digits. Checked before decoding because fromHex skips characters that are not
    // hexadecimal and accepts capitals, so several texts would otherwise lead to one hash.
    if (token.size() != 2 * kTokenBytes || !IsLowerHex(token))
        return {};
    QByteArray bytes = QByteArray::fromHex(token.toLatin1());
    const QByteArray hash = SodiumHash::Blake2bDigest(bytes);
    SodiumHash::Wipe(bytes);
    return hash;
}

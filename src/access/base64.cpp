/*
 * Encodes byte strings three bytes at a time and decodes by letting Qt parse the text, then
 * encoding the result again and comparing. The decoder therefore relies on the encoder: a change
 * to one spelling rule here changes what is accepted too.
 */
#include "access/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

QString EncodeGroup(const char *group, int count)
{
    const auto byteAt = [&](int index) { return index < count ? quint8(group[index]) : 0u; };
    // For a lone byte 0x4D, bits is 0x4D0000. The loop writes count + 1 = 2 characters, indexes 19
    // and 16, giving "TQ" before the prefilled "==".
    const quint32 bits = (byteAt(0) << 16) | (byteAt(1) << 8) | byteAt(2);
    QString text(4, QLatin1Char('='));
    for (int index = 0; index <= count; ++index)
        text[index] = QLatin1Char(kAlphabet[(bits >> (18 - 6 * index)) & 0x3F]);
    return text;
}

QString Base64Encode(const QByteArray &bytes)
{
    QString text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype start = 0; start < bytes.size(); start += 3) {
        const int count = int(qMin<qsizetype>(3, bytes.size() - start));
        text += EncodeGroup(bytes.constData() + start, count);
    }
    return text;
}

std::optional<QByteArray> Base64Decode(const QString &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    const auto decoded
        = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Only the one canonical spelling is accepted, which also rejects non-Latin-1 characters.
    if (Base64Encode(*decoded) != text)
        return std::nullopt;
    return *decoded;
}

/*
 * Converts file paths between raw bytes and QString, giving each byte that is not valid UTF-8 its
 * own lone surrogate from U+DC80 to U+DCFF. FromBytes sets these escapes, ToBytes turns them back
 * before a system call such as the stat in IsRegularFile, and DisplayText replaces them for the
 * user. ValidSequenceLength must keep refusing encoded surrogates, or a decoded name could be
 * mistaken for an escape.
 */
#include "core/pathtext.h"

#include <sys/stat.h>

namespace PathText {

namespace {

constexpr char16_t kEscapeBase = 0xDC80;

bool IsEscape(char16_t unit)
{
    return unit >= kEscapeBase && unit <= kEscapeBase + 0x7F;
}

// Length of the valid UTF-8 sequence at bytes[i], or 0 when none starts there.
qsizetype ValidSequenceLength(QByteArrayView bytes, qsizetype i)
{
    const uchar lead = uchar(bytes[i]);
    const qsizetype length = lead < 0x80 ? 1
        : lead >= 0xC2 && lead <= 0xDF   ? 2
        : lead >= 0xE0 && lead <= 0xEF   ? 3
        : lead >= 0xF0 && lead <= 0xF4   ? 4
                                         : 0;
    if (length == 0 || i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((uchar(bytes[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    if (length < 3)
        return length;
    const uchar second = uchar(bytes[i + 1]);
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)
        || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

} // namespace

QString FromBytes(QByteArrayView raw)
{
    QString decoded = QString::fromUtf8(raw);
    if (!decoded.contains(QChar::ReplacementCharacter))
        return decoded; // valid UTF-8 without a replaced byte: the usual case
    // The name may itself hold U+FFFD, so each sequence is checked; EF BF BD counts as valid and
    // stays.
    QString text;
    text.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype length = ValidSequenceLength(raw, i);
        if (length == 0) {
            // A byte below 0x80 has length 1 and never gets here, so the subtraction cannot go
            // negative: 0xFF gives 0xDC80 + 0x7F = U+DCFF.
            text.append(QChar(char16_t(kEscapeBase + (uchar(raw[i]) - 0x80))));
            ++i;
            continue;
        }
        text.append(QString::fromUtf8(raw.sliced(i, length)));
        i += length;
    }
    return text;
}

QByteArray ToBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    // The extra pass at i == size flushes the text after the last escape.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsEscape(text.at(i).unicode()))
            continue;
        bytes.append(QStringView(text).mid(start, i - start).toUtf8());
        if (i < text.size())
            bytes.append(char(0x80 + (text.at(i).unicode() - kEscapeBase)));
        start = i + 1;
    }
    return bytes;
}

// Not reversible: ToBytes would write U+FFFD as EF BF BD, not as the original byte.
QString DisplayText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (IsEscape(c.unicode()))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

bool IsRegularFile(const QString &text, qint64 *size)
{
    struct stat info;
    if (text.isEmpty() || ::stat(ToBytes(text).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (size)
        *size = qint64(info.st_size);
    return true;
}

QString FileNameOf(const QString &path)
{
    // Without a "/" lastIndexOf gives -1, so mid starts at 0; a trailing "/" gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace PathText

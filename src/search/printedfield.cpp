#include "search/printedfield.h"

#include "core/asciitext.h"

#include <cstring>

namespace {

const char kHexDigits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence at the start of bytes, or 0 when it is not one.
int Utf8SequenceLength(const uchar *bytes, qsizetype available)
{
    const uchar lead = bytes[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    }
    if (length == 0 || available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    }
    return length;
}

char *WriteHex(char *out, uchar byte)
{
    out[0] = '\\';
    out[1] = 'x';
    out[2] = kHexDigits[byte >> 4];
    out[3] = kHexDigits[byte & 0xF];
    return out + 4;
}

char *WriteEscapedAscii(char *out, uchar byte)
{
    char escape = 0;
    switch (byte) {
    case '\\':
        escape = '\\';
        break;
    case '\t':
        escape = 't';
        break;
    case '\r':
        escape = 'r';
        break;
    case '\n':
        escape = 'n';
        break;
    default:
        if (byte < 0x20 || byte == 0x7F)
            return WriteHex(out, byte);
        *out = char(byte);
        return out + 1;
    }
    out[0] = '\\';
    out[1] = escape;
    return out + 2;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// Bytes that stand for themselves in a printed field: printable ASCII but the backslash.
bool IsPlain(uchar byte)
{
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

// Whether the eight bytes of word are all plain, tested together: each test sets the high bit
// of some byte exactly when some byte fails it.
bool ArePlain(quint64 word)
{
    using ByteWord::kEveryByte;
    const quint64 belowSpace = (word - kEveryByte * 0x20) & ~word;
    const quint64 deleteOrHigh = (word + kEveryByte) | word; // 0x7F + 1 reaches the high bit
    const quint64 notBackslash = word ^ (kEveryByte * '\\');
    const quint64 backslash = (notBackslash - kEveryByte) & ~notBackslash;
    return ((belowSpace | deleteOrHigh | backslash) & ByteWord::kHighBits) == 0;
}

// The length of the run of plain bytes at the start of bytes.
qsizetype PlainRunLength(const uchar *bytes, qsizetype size)
{
    qsizetype at = 0;
    for (quint64 word; at + 8 <= size; at += 8) {
        word = ByteWord::Load(reinterpret_cast<const char *>(bytes) + at);
        if (!ArePlain(word))
            break;
    }
    while (at < size && IsPlain(bytes[at]))
        ++at;
    return at;
}

} // namespace

QByteArray EscapePrintedField(QByteArrayView field)
{
    QByteArray out;
    AppendEscapedField(out, field);
    return out;
}

bool IsPlainPrintedField(QByteArrayView field)
{
    return PlainRunLength(reinterpret_cast<const uchar *>(field.data()), field.size())
        == field.size();
}

void AppendEscapedField(QByteArray &out, QByteArrayView field)
{
    const qsizetype start = out.size();
    out.resize(start + field.size() * kMostEscapedBytesPerByte);
    char *const end = WriteEscapedField(out.data() + start, field);
    out.resize(end - out.constData());
}

char *WriteEscapedField(char *out, QByteArrayView field)
{
    const auto *bytes = reinterpret_cast<const uchar *>(field.data());
    const qsizetype size = field.size();
    for (qsizetype at = 0; at < size;) {
        // Most fields are plain ASCII throughout, so runs of it go out in one piece.
        const qsizetype plain = PlainRunLength(bytes + at, size - at);
        if (plain > 0) {
            std::memcpy(out, bytes + at, size_t(plain));
            out += plain;
            at += plain;
            continue;
        }
        const int length = Utf8SequenceLength(bytes + at, size - at);
        const bool c1Control = length == 2 && bytes[at] == 0xC2 && bytes[at + 1] < 0xA0;
        if (length == 1) {
            out = WriteEscapedAscii(out, bytes[at]);
        } else if (length == 0 || c1Control) {
            for (int i = 0; i < qMax(length, 1); ++i)
                out = WriteHex(out, bytes[at + i]);
        } else {
            std::memcpy(out, bytes + at, size_t(length));
            out += length;
        }
        at += qMax(length, 1);
    }
    return out;
}

bool UnescapePrintedField(QByteArrayView text, QByteArray *field)
{
    field->clear();
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            field->append(text[at]);
            continue;
        }
        if (++at == text.size())
            return false;
        const char kind = text[at];
        if (kind == '\\' || kind == 't' || kind == 'r' || kind == 'n') {
            field->append(kind == '\\' ? '\\' : kind == 't' ? '\t' : kind == 'r' ? '\r' : '\n');
            continue;
        }
        if (kind != 'x' || at + 2 >= text.size() || HexValue(text[at + 1]) < 0
            || HexValue(text[at + 2]) < 0)
            return false;
        field->append(char(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2])));
        at += 2;
    }
    return true;
}

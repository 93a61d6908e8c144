#include "search/printedfield.h"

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

void AppendHex(QByteArray &out, uchar byte)
{
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

void AppendEscapedAscii(QByteArray &out, uchar byte)
{
    switch (byte) {
    case '\\':
        out += "\\\\";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\n':
        out += "\\n";
        return;
    default:
        if (byte < 0x20 || byte == 0x7F)
            AppendHex(out, byte);
        else
            out += char(byte);
    }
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

} // namespace

QByteArray EscapePrintedField(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    AppendEscapedField(out, field);
    return out;
}

void AppendEscapedField(QByteArray &out, QByteArrayView field)
{
    const auto *bytes = reinterpret_cast<const uchar *>(field.data());
    for (qsizetype at = 0; at < field.size();) {
        // Most fields are plain ASCII throughout, so runs of it go out in one piece.
        qsizetype plainEnd = at;
        while (plainEnd < field.size() && IsPlain(bytes[plainEnd]))
            ++plainEnd;
        if (plainEnd > at) {
            out.append(field.data() + at, plainEnd - at);
            at = plainEnd;
            continue;
        }
        const int length = Utf8SequenceLength(bytes + at, field.size() - at);
        const bool c1Control = length == 2 && bytes[at] == 0xC2 && bytes[at + 1] < 0xA0;
        if (length == 1) {
            AppendEscapedAscii(out, bytes[at]);
        } else if (length == 0 || c1Control) {
            for (int i = 0; i < qMax(length, 1); ++i)
                AppendHex(out, bytes[at + i]);
        } else {
            out.append(field.data() + at, length);
        }
        at += qMax(length, 1);
    }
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

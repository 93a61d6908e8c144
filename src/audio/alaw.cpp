/*
 * Translates between A-law bytes and 16-bit samples by table lookup. Compand() and Expand() hold
 * the bit arithmetic and run only to fill the two tables, each built on first use; the public
 * calls then just index them.
 */
#include "audio/alaw.h"

#include <array>

namespace {

// A-law's finest step is 16 in 16-bit terms, so a sample's top 12 bits decide its byte.
constexpr int kIgnoredBits = 4;

// Splits a sample into sign, segment and four-bit step. For 1000 the segment is 2 and the shift 5,
// so the step is 15; 0x80 | 0x20 | 0x0F is 0xAF, sent as 0xFA, which Expand() turns back into
// 1008.
quint8 Compand(int linear)
{
    // Negative values code their ones' complement, the even bits are inverted on the line.
    const int sign = linear >= 0 ? 0x80 : 0x00;
    const int magnitude = linear >= 0 ? linear : ~linear;
    int segment = 0;
    while (segment < 8 && (magnitude >> (segment + 8)) != 0)
        ++segment;
    if (segment == 8)
        return quint8((sign | 0x7F) ^ 0x55);
    const int shift = segment == 0 ? 4 : segment + 3;
    return quint8((sign | (segment << 4) | ((magnitude >> shift) & 0x0F)) ^ 0x55);
}

qint16 Expand(quint8 alaw)
{
    const int code = alaw ^ 0x55;
    const int segment = (code >> 4) & 0x07;
    // The 8 is half a step, which puts the value in the middle of its interval; the 0x100 below
    // restores the leading bit that Compand() masks off.
    int magnitude = ((code & 0x0F) << 4) + 8;
    if (segment != 0)
        magnitude = (magnitude + 0x100) << (segment - 1);
    return qint16((code & 0x80) ? magnitude : -magnitude);
}

const std::array<qint16, 256> &ExpansionTable()
{
    static const std::array<qint16, 256> table = [] {
        std::array<qint16, 256> values {};
        for (int code = 0; code < 256; ++code)
            values[size_t(code)] = Expand(quint8(code));
        return values;
    }();
    return table;
}

const std::array<quint8, 4096> &CompandingTable()
{
    static const std::array<quint8, 4096> table = [] {
        std::array<quint8, 4096> values {};
        // Negative tops wrap to the upper half of the table, -1 to index 4095; FromLinear() must
        // mask the same way.
        for (int top = -2048; top < 2048; ++top)
            values[size_t(top & 0xFFF)] = Compand(top * (1 << kIgnoredBits));
        return values;
    }();
    return table;
}

} // namespace

namespace Alaw {

qint16 ToLinear(quint8 alaw)
{
    return ExpansionTable()[alaw];
}

quint8 FromLinear(qint16 sample)
{
    return CompandingTable()[size_t((sample >> kIgnoredBits) & 0xFFF)];
}

void ToLinear(const quint8 *alaw, qsizetype count, qint16 *linear)
{
    const std::array<qint16, 256> &table = ExpansionTable();
    for (qsizetype i = 0; i < count; ++i)
        linear[i] = table[alaw[i]];
}

void FromLinear(const qint16 *linear, qsizetype count, quint8 *alaw)
{
    const std::array<quint8, 4096> &table = CompandingTable();
    for (qsizetype i = 0; i < count; ++i)
        alaw[i] = table[size_t((linear[i] >> kIgnoredBits) & 0xFFF)];
}

} // namespace Alaw

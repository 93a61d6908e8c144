#pragma once

#include <QByteArrayView>
#include <QtEndian>

/// Tests on eight bytes of text at once, for the loops that run over every name of a walk.
namespace ByteWord {

inline constexpr quint64 kEveryByte = ~quint64(0) / 255; // 0x0101...01
inline constexpr quint64 kHighBits = kEveryByte * 0x80;

/// The eight bytes at data, the first one in the lowest bits.
inline quint64 Load(const char *data)
{
    return qFromLittleEndian<quint64>(data);
}

/// The high bit of every byte of word that is zero, and no other bit.
inline quint64 ZeroBytes(quint64 word)
{
    constexpr quint64 kLowBits = kEveryByte * 0x7F;
    return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

/// The high bit of every byte of word that equals byte, and no other bit.
inline quint64 BytesEqual(quint64 word, char byte)
{
    return ZeroBytes(word ^ (kEveryByte * uchar(byte)));
}

/// The high bit of every byte of word from low to high (both at most 0x7F), and no other bit.
inline quint64 BytesBetween(quint64 word, char low, char high)
{
    // With the high bits set no byte borrows, and a byte keeps its high bit when it is at least
    // the value subtracted; a byte whose own high bit is set is never between.
    const quint64 raised = word | kHighBits;
    const quint64 atLeastLow = raised - kEveryByte * uchar(low);
    const quint64 pastHigh = raised - kEveryByte * (uchar(high) + 1);
    return atLeastLow & ~pastHigh & ~word & kHighBits;
}

/// The place in the word of the byte whose high bit is the lowest set in bits.
inline int FirstByte(quint64 bits)
{
    return qCountTrailingZeroBits(bits) / 8;
}

/// How many bytes have their high bit set in bits, which holds no other bit.
inline int CountBytes(quint64 bits)
{
    // One per byte, summed into the top byte by the multiplication.
    return int(((bits >> 7) * kEveryByte) >> 56);
}

} // namespace ByteWord

/// True when no byte has its high bit set, so the text can be compared and folded byte by byte.
inline bool IsAscii(QByteArrayView text)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    quint64 seen = 0;
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8)
        seen |= ByteWord::Load(data + at);
    for (; at < size; ++at)
        seen |= uchar(data[at]);
    return (seen & ByteWord::kHighBits) == 0;
}

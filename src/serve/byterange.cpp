/*
 * Turns the text of a Range header into a first byte and a byte count that lie within the body.
 * The prefix and the shape are checked first, then both numbers are read, and only then are they
 * held against the length. Malformed text falls back to the whole body, while a well formed range
 * that meets no byte comes back as Unsatisfiable.
 */
#include "serve/byterange.h"

#include <limits>
#include <optional>

namespace {

constexpr qint64 kNoNumber = -1;

// A run of digits as a number, one past what any body holds when too long; kNoNumber for an
// empty run, nothing for anything but digits.
std::optional<qint64> Position(QByteArrayView digits)
{
    constexpr qint64 kHuge = std::numeric_limits<qint64>::max() / 10;
    qint64 value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        // Stops growing before the product can overflow: the largest value still multiplied is
        // kHuge - 1, and (kHuge - 1) * 10 + 9 is below the qint64 maximum.
        value = value >= kHuge ? kHuge : value * 10 + (digit - '0');
    }
    return digits.isEmpty() ? kNoNumber : value;
}

ByteRange Part(qint64 first, qint64 last)
{
    // Both ends are inclusive, hence the + 1: bytes 0 to 499 are 500 bytes.
    return { ByteRange::Part, first, last - first + 1 };
}

} // namespace

ByteRange ParseByteRange(QByteArrayView header, qint64 length)
{
    const ByteRange whole { ByteRange::Whole, 0, length };
    const QByteArrayView unit = "bytes=";
    if (header.size() < unit.size() || header.first(unit.size()).compare(unit, Qt::CaseInsensitive))
        return whole;
    const QByteArrayView spec = header.sliced(unit.size()).trimmed();
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0 || spec.contains(','))
        return whole;
    const std::optional<qint64> first = Position(spec.first(dash));
    const std::optional<qint64> last = Position(spec.sliced(dash + 1));
    // A missing number is -1, so it must be told apart before the two are compared; "-" alone and
    // "5-2" both count as malformed.
    if (!first || !last || (*first == kNoNumber && *last == kNoNumber)
        || (*last != kNoNumber && *first > *last))
        return whole;
    if (*first == kNoNumber) { // the last `last` bytes
        if (*last == 0 || length == 0)
            return { ByteRange::Unsatisfiable, 0, 0 };
        // With a length of 1000, "-200" gives first 800 and 200 bytes; "-5000" is held at 0 and
        // gives all 1000.
        return Part(std::max<qint64>(0, length - *last), length - 1);
    }
    // Also catches every first position in an empty body, so length - 1 below is never negative.
    if (*first >= length)
        return { ByteRange::Unsatisfiable, 0, 0 };
    return Part(*first, *last == kNoNumber ? length - 1 : std::min(*last, length - 1));
}

/*
 * Turns a search's summed weighted size into the duration and size texts, in integer arithmetic
 * throughout and with negative sums shown as zero.
 */
#include "search/searchtotals.h"

#include "search/callrecord.h"

namespace {

constexpr qint64 kKilobyte = 1024;
constexpr qint64 kMegabyte = kKilobyte * 1024;
constexpr qint64 kGigabyte = kMegabyte * 1024;

// value / divisor with two decimals, the last one rounded half up, in exact integers.
QString TwoDecimals(qint64 value, qint64 divisor)
{
    const qint64 whole = value / divisor;
    const qint64 hundredths = ((value % divisor) * 100 + divisor / 2) / divisor;
    // Rounding can yield 100 hundredths, so they are added before splitting again: 2047 / 1024
    // gives 1 and 100, total 200, shown as "2.00".
    const qint64 total = whole * 100 + hundredths;
    return QStringLiteral("%1.%2").arg(total / 100).arg(total % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString SearchTotals::TotalDurationText(qint64 weightedSize)
{
    // Part seconds are dropped and hours may pass 24: 800000000 weighted bytes are 100000 seconds,
    // shown as "27:46:40".
    const qint64 seconds = qMax<qint64>(0, weightedSize / kWeightedBytesPerSecond);
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds % 3600 / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

QString SearchTotals::TotalSizeText(qint64 weightedSize)
{
    const qint64 size = qMax<qint64>(0, weightedSize);
    // The unit is chosen before rounding, so 1048575 bytes show as "1024.00 KB".
    if (size >= kGigabyte)
        return TwoDecimals(size, kGigabyte) + QLatin1String(" GB");
    if (size >= kMegabyte)
        return TwoDecimals(size, kMegabyte) + QLatin1String(" MB");
    return TwoDecimals(size, kKilobyte) + QLatin1String(" KB");
}

/*
 * Writes date-times as fixed text for the stored settings and reads such text back, trying the
 * fullest layout first and looser ones after it. Values read in the fixed layouts are built as
 * UTC, so no daylight-saving gap can make one invalid.
 */
#include "search/storeddatetime.h"

namespace {
const QDate kZeroDate(1899, 12, 30); // the day a time alone stands on
}

QString StoredDateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString StoredTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime WallClock(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime ReadWallClock(const QString &text, const QString &format)
{
    // Date and time are parsed apart so that no local-time rule touches them: "2024-03-05 7:08:09"
    // splits into "2024-03-05" and "7:08:09".
    const qsizetype textSplit = text.indexOf(u' ');
    const qsizetype formatSplit = format.indexOf(u' ');
    if (textSplit < 0 || formatSplit < 0)
        return QDateTime();
    const QDate date = QDate::fromString(text.left(textSplit), format.left(formatSplit));
    const QTime time = QTime::fromString(text.mid(textSplit + 1), format.mid(formatSplit + 1));
    return date.isValid() && time.isValid() ? WallClock(date, time) : QDateTime();
}

QDateTime ReadStoredDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const char *format : { "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-M-d H:mm:ss" }) {
        const QDateTime value = ReadWallClock(trimmed, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return WallClock(date, QTime(0, 0, 0));
    // A time alone such as "00:01:30" becomes 1899-12-30 00:01:30; a caller after a duration takes
    // only its time().
    for (const char *format : { "HH:mm:ss", "H:mm:ss" }) {
        const QTime time = QTime::fromString(trimmed, QLatin1String(format));
        if (time.isValid())
            return WallClock(kZeroDate, time);
    }
    return QDateTime::fromString(trimmed, Qt::ISODate);
}

#pragma once

#include <QDateTime>
#include <QString>

/// The text in which the query form keeps a range picker's value ("Datatime1", "Datatime2").
QString StoredDateTimeText(const QDateTime &value);

/// The text in which the query form keeps the minimum duration ("UDatatime").
QString StoredTimeText(const QDateTime &value);

/// A stored date-time read back: "yyyy-MM-dd HH:mm:ss", a date alone, a time alone (on the
/// picker's zero date) or ISO 8601; invalid when it is none of them.
QDateTime ReadStoredDateTime(const QString &text);

/// A date and time as the wall clock shows them, with no time zone, so that every one exists
/// (a local time in a daylight-saving gap does not).
QDateTime WallClock(const QDate &date, const QTime &time);

/// Text in a format of the form "<date part> <time part>" read as a wall-clock date-time;
/// invalid when it does not match.
QDateTime ReadWallClock(const QString &text, const QString &format);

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

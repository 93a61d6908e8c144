#pragma once

#include <QByteArrayView>
#include <QStringView>

/// Seconds since midnight of a text that is exactly "HH:mm:ss" (00:00:00 to 23:59:59), or -1.
/// Durations, call times and the tool's --min-duration are all read with it.
int SecondsOfDay(QStringView text);
int SecondsOfDay(QByteArrayView text);

#pragma once

#include <QByteArrayView>
#include <QString>

/// Number of pieces that splitting text at every non-overlapping occurrence of separator
/// yields, minus one; an empty text gives -1 and an empty separator leaves the text whole (0).
int CountChar(const QString &separator, const QString &text);

/// Whether a file name is a recording name: exactly six "-" and at least 24 characters.
bool IsRecordingName(const QString &name);
/// The same for the raw bytes of a name that is plain ASCII.
bool IsAsciiRecordingName(QByteArrayView name);

/// Shortest recording name: 14 call-time digits, a dot, a 3-character type and six "-".
inline constexpr int kMinimumRecordNameLength = 24;
inline constexpr int kRecordSeparatorCount = 6;

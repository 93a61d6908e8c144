#pragma once

#include <QString>
#include <QStringList>

/// The lines of a history file (Phone1.txt, Phone2.txt), in file order, without their line
/// ends; empty when the file does not exist or cannot be read.
QStringList ReadHistoryLines(const QString &path);

/// Appends text (as typed) as a new last line unless its trimmed form is empty or already equals
/// a trimmed line. The file is never created: a missing file remembers nothing. Returns whether
/// a line was appended.
bool RememberInHistory(const QString &path, const QString &text);

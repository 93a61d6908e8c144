#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// File names are bytes and need not be UTF-8. A path text holds a raw path losslessly: valid
/// UTF-8 decodes as usual, and each byte of an invalid sequence becomes the lone surrogate
/// U+DC80 + byte, which no decoded name ever holds. Every file operation turns a path text back
/// into bytes with PathBytes(); PathDisplayText() shows it with replacement characters.
namespace PathText {

QString FromBytes(QByteArrayView raw);
QByteArray ToBytes(const QString &text);
/// The text a user sees: each escaped byte shown as U+FFFD.
QString DisplayText(const QString &text);
/// Whether the path text names a regular file (links followed); *size gets its size.
bool IsRegularFile(const QString &text, qint64 *size = nullptr);
/// The last component of a "/"-separated path: the whole text when it has no "/".
QString FileNameOf(const QString &path);

} // namespace PathText

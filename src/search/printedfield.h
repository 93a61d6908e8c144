#pragma once

#include <QByteArray>
#include <QByteArrayView>

/// A field of a printed row made safe for a line-based reader and a terminal: a backslash, TAB,
/// CR and LF become "\\", "\t", "\r", "\n"; every other control character (C0, DEL, and C1 as
/// its UTF-8 bytes) and every byte that is not part of valid UTF-8 becomes "\xHH"; the rest of
/// valid UTF-8 stays as it is.
QByteArray EscapePrintedField(QByteArrayView field);
/// Appends EscapePrintedField(field) to out.
void AppendEscapedField(QByteArray &out, QByteArrayView field);
/// Whether EscapePrintedField(field) is field itself: printable ASCII without a backslash.
bool IsPlainPrintedField(QByteArrayView field);

/// The most bytes one byte of a field becomes when escaped: "\xHH".
inline constexpr qsizetype kMostEscapedBytesPerByte = 4;
/// Writes EscapePrintedField(field) at out, which has room for kMostEscapedBytesPerByte bytes
/// for every byte of field; returns the end of what was written.
char *WriteEscapedField(char *out, QByteArrayView field);

/// Undoes EscapePrintedField; false when text is not such an escaped field.
bool UnescapePrintedField(QByteArrayView text, QByteArray *field);

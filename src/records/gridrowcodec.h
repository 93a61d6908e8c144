#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// The compact form of one grid row: UTF-8 bytes with the cells separated by TAB, allocated to
/// their exact size. A text that is not valid UTF-16 (a lone surrogate) cannot be written as
/// UTF-8 without loss, so it is kept as a marker byte 0xFF, which UTF-8 never holds, followed by
/// its UTF-16 code units.
namespace GridRowCodec {

QByteArray Encode(const QString &text);
QString Decode(QByteArrayView row);

/// Whether the row is kept as UTF-16 code units rather than UTF-8.
bool IsWide(QByteArrayView row);

/// The UTF-8 bytes of one cell of a row that is not wide; the last cell runs to the row's end,
/// a missing cell is empty.
QByteArrayView CellBytes(QByteArrayView row, int column, int lastColumn);

/// The text of one cell of any row, with the same rule for the last cell.
QString CellText(QByteArrayView row, int column, int lastColumn);

} // namespace GridRowCodec

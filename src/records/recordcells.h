#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// The cells of a stored row, whatever its form: a found recording (RecordRow), ten cell texts
/// (GridRowCodec) or the blank row of an emptying (no bytes). Display text is made here, when a
/// cell is painted, printed or exported.
namespace RecordCells {

/// The text the grid shows in column (a RecordColumns::Column); "" for the blank row.
QString Text(QByteArrayView row, int column);
/// The ten cells joined by TAB, for comparing whole rows.
QString RowText(QByteArrayView row);
/// The UTF-8 bytes of Text(): a view into row where the cell lies there as it is shown, else
/// into *scratch, which the next call may change.
QByteArrayView Utf8(QByteArrayView row, int column, QByteArray *scratch);
/// Appends the row as the tool prints it: the ten cells in column order, each escaped as a
/// printed field (see EscapePrintedField) and joined by TAB; the path escaped from its raw bytes.
void AppendPrintedRow(QByteArray &out, QByteArrayView row);
/// The recording's path as file-system bytes: what playback, Save as WAV and copies open.
QByteArray PathBytes(QByteArrayView row);

} // namespace RecordCells

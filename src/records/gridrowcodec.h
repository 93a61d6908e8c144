#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

/// The compact form of a row given as cell texts rather than found by a search: a tag byte, the
/// end of each of the ten cells, then the cells' UTF-8 bytes. A text that is not valid UTF-16 (a
/// lone surrogate) cannot be written as UTF-8 without loss, so such a row keeps UTF-16 code
/// units instead. No separator is stored, so a cell may hold any character.
namespace GridRowCodec {

/// The ten cells, missing ones empty and extra ones dropped.
QByteArray EncodeCells(const QStringList &cells);
/// The cells of a row text joined by TAB; the last cell runs to the text's end, so a path that
/// itself holds a TAB survives.
QByteArray EncodeRowText(const QString &rowText);

/// Whether row is in this form (the blank row and found rows are not).
bool IsCells(QByteArrayView row);
/// Whether a row in this form keeps UTF-16 code units.
bool IsWide(QByteArrayView row);

/// The text of one cell of a row in this form.
QString CellText(QByteArrayView row, int column);
/// The UTF-8 bytes of one cell of a row that is not wide.
QByteArrayView CellBytes(QByteArrayView row, int column);

} // namespace GridRowCodec

#pragma once

#include "records/xlsxwriterfile.h"

#include <Qt>

#include <array>

/// The ten columns of the record list, described once: the grid, the printed rows and the
/// spreadsheet all read this table.
namespace RecordColumns {

enum Column {
    Channel,
    UserNumber,
    CallTime,
    Duration,
    DialNumber,
    Direction,
    Trk,
    Ext,
    Type,
    RecordFile,
    Count
};

/// How the grid's sort compares a column. Generic: empty cells, then numbers by value, then other
/// texts exactly. TextNoCase: text without regard to case.
enum class SortRule { Generic, TextNoCase };

/// What a spreadsheet cell of the column holds when its value allows (else text).
enum class SheetKind { Text, DateTime, Time, Number };

struct Description {
    int headerOffset; // catalogue offset of the header text
    int englishWidthTwips; // language base 3000; 0 for RecordFile, which takes the rest
    int otherWidthTwips; // the other languages
    Qt::Alignment cellAlignment;
    Qt::Alignment headerAlignment;
    SortRule sortRule;
    SheetKind sheetKind;
    XlsxWriterFile::CellFormat sheetFormat;
    double sheetWidth; // characters of the standard font; 0: the sheet's default
};

/// The column's description; column must be a Column below Count.
const Description &Of(int column);

inline bool IsColumn(int column)
{
    return column >= 0 && column < Count;
}

} // namespace RecordColumns

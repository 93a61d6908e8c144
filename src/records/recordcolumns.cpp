/*
 * Holds a constant table with one entry for each column and hands the entries out by index. They
 * carry no column name, so their order has to follow the Column enum: swapping two would exchange
 * headers, widths and sort rules without a compile error. A column added to the enum without an
 * entry here would get a zero-filled one.
 */
#include "records/recordcolumns.h"

namespace RecordColumns {

namespace {

constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kLeftBottom = Qt::AlignLeft | Qt::AlignBottom;
constexpr Qt::Alignment kGeneral = Qt::AlignLeft | Qt::AlignVCenter;
constexpr XlsxWriterFile::CellFormat kText = XlsxWriterFile::Text;
constexpr XlsxWriterFile::CellFormat kGeneralCell = XlsxWriterFile::General;

// clang-format off
const std::array<Description, Count> kColumns = { {
    { 161, 900, 500, kCentre, kCentre, SortRule::Generic, SheetKind::Text, kText, 5 },
    { 162, 1300, 900, kCentre, kCentre, SortRule::TextNoCase, SheetKind::Text, kText, 10.13 },
    { 163, 1800, 1800, kCentre, kCentre, SortRule::TextNoCase, SheetKind::DateTime, kGeneralCell, 16.88 },
    { 164, 800, 800, kCentre, kCentre, SortRule::TextNoCase, SheetKind::Time, kGeneralCell, 9 },
    { 165, 1600, 1600, kLeftBottom, kCentre, SortRule::TextNoCase, SheetKind::Text, kText, 13.75 },
    { 166, 1000, 720, kCentre, kCentre, SortRule::TextNoCase, SheetKind::Text, kGeneralCell, 5.63 },
    { 399, 800, 800, kCentre, kCentre, SortRule::TextNoCase, SheetKind::Number, kGeneralCell, 6.13 },
    { 400, 1000, 1600, kLeftBottom, kCentre, SortRule::TextNoCase, SheetKind::Text, kText, 28.75 },
    { 167, 800, 800, kCentre, kCentre, SortRule::TextNoCase, SheetKind::Text, kGeneralCell, 0 },
    { 168, 0, 0, kGeneral, kGeneral, SortRule::TextNoCase, SheetKind::Text, kText, 69.88 },
} };
// clang-format on

} // namespace

// The index is not checked, and a negative column would turn into a huge size_t, so callers test
// the range first.
const Description &Of(int column)
{
    return kColumns[size_t(column)];
}

} // namespace RecordColumns

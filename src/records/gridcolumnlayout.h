#pragma once

#include <Qt>

/// The fixed layout of the grid's ten columns: widths per language group and alignments.
namespace GridColumnLayout {

/// Column 9 takes the grid's width less this many twips.
inline constexpr int kRecordFileMarginTwips = 9600;

/// Width in twips of columns 0 to 8: English (language base 3000) or the other languages.
int WidthTwips(int languageBase, int column);

/// Width in twips of column 9 for a grid this many twips wide; never below 0.
int RecordFileWidthTwips(int gridWidthTwips);

Qt::Alignment CellAlignment(int column);
Qt::Alignment HeaderAlignment(int column);

} // namespace GridColumnLayout

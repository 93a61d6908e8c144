#pragma once

#include "records/gridrowstore.h"

#include <QVariant>

/// How the grid's sort compares one column's cells.
namespace GridRowSort {

/// Generic: empty cells, then numbers by value, then other texts exactly.
/// TextNoCase: case-folded text, in code point order.
enum class Comparison { Generic, TextNoCase };

/// The positions first..last of rows reordered by the cells of column (as RecordCells shows them),
/// ascending or descending; rows that compare equal keep their order.
GridRowStore::Order SortedOrder(const GridRowStore &rows, int first, int last, int column,
    Comparison comparison, bool descending);

/// The value a sort compares for one cell text: a double for a number under Generic, otherwise
/// the text (case-folded under TextNoCase).
QVariant SortValue(const QString &cell, Comparison comparison);

} // namespace GridRowSort

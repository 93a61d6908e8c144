/*
 * Presents the stored rows to Qt views as a flat table and signals changes to them. Cell texts are
 * not kept here: data() goes through cellText() to RecordCells, which makes the text from the
 * row's bytes in m_rows on each request. Calls that change rows wrap the store's change in Qt's
 * begin and end calls or layout signals, so that views and persistent indexes stay in step. The
 * constructor leaves the model without rows or header texts; emptyGrid() supplies the texts and
 * one blank row.
 */
#include "records/recordgridmodel.h"

#include "core/addedtexts.h"
#include "core/pathtext.h"
#include "core/stringcatalogue.h"
#include "records/gridrowcodec.h"
#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "search/foundrows.h"

namespace {

// Guards the per-column arrays, where a negative column cast to size_t would index far past the
// end.
bool IsColumn(int column)
{
    return column >= 0 && column < RecordColumns::Count;
}

} // namespace

RecordGridModel::RecordGridModel(LanguageBlock language, QObject *parent)
    : QAbstractTableModel(parent)
    , m_language(language)
{
    m_cellAlignment.fill(Qt::AlignLeft | Qt::AlignVCenter);
    m_headerAlignment.fill(Qt::AlignLeft | Qt::AlignVCenter);
}

RecordGridModel::~RecordGridModel() = default;

int RecordGridModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent gets 0; otherwise the whole table would appear
    // again under each cell.
    return parent.isValid() ? 0 : m_rows.size();
}

int RecordGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RecordColumns::Count;
}

QVariant RecordGridModel::data(const QModelIndex &index, int role) const
{
    // checkIndex also compares row and column with the model's counts, so the array lookups below
    // need no check of their own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(m_cellAlignment[size_t(index.column())]);
    case Qt::AccessibleTextRole:
        // A screen reader says the column with the cell, as the header shows it to the eye.
        return m_headers[size_t(index.column())] + QStringLiteral(": ")
            + cellText(index.row(), index.column());
    case Qt::AccessibleDescriptionRole:
        // arg() fills the lowest-numbered place marker first: the top left cell of 3 rows gives 1,
        // 3, 1 and 10, in that order.
        return AddedTextIn(m_language, AddedText::GridCellPlace)
            .arg(index.row() + 1)
            .arg(rowCount())
            .arg(index.column() + 1)
            .arg(RecordColumns::Count);
    case SortRole:
        return GridRowSort::SortValue(
            cellText(index.row(), index.column()), comparisonFor(index.column()));
    default:
        return {};
    }
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and bad sections go to the base class, which numbers sections from 1 for
    // DisplayRole.
    if (orientation != Qt::Horizontal || !IsColumn(section))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers[size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return int(m_headerAlignment[size_t(section)]);
    return {};
}

bool RecordGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A range that does not fit is refused whole, not cut: with 5 rows, row 3 and count 3 remove
    // nothing.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

void RecordGridModel::sort(int column, Qt::SortOrder order)
{
    sortRows(column, 0, rowCount() - 1, order);
}

void RecordGridModel::emptyGrid()
{
    beginResetModel();
    m_rows.clear();
    // An empty view becomes a row without bytes, so rowCount() is 1 while its cells read as "".
    m_rows.insert(0, QByteArrayView());
    endResetModel();
    for (int column = 0; column < RecordColumns::Count; ++column)
        m_headers[size_t(column)] = CatalogueTextIn(m_language, headerCatalogueOffset(column));
    emit headerDataChanged(Qt::Horizontal, 0, RecordColumns::Count - 1);
}

void RecordGridModel::insertRowText(int row, const QString &rowText)
{
    // Bounded before beginInsertRows, so that views are told the row really used; rowCount()
    // itself is allowed and appends at the bottom.
    row = qBound(0, row, rowCount());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, rowText.isEmpty() ? QByteArray() : GridRowCodec::EncodeRowText(rowText));
    endInsertRows();
}

void RecordGridModel::insertFoundRows(const FoundRows &rows)
{
    // Without rows the last row passed below would be -1, a range beginInsertRows does not accept.
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
    m_rows.reserve(int(rows.size()));
    // Inserting at the top in found order leaves the newest on top.
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        m_rows.insert(0, rows.rowBytes(i));
    endInsertRows();
}

void RecordGridModel::sortRows(int column, int first, int last, Qt::SortOrder order)
{
    first = qMax(first, 0);
    last = qMin(last, rowCount() - 1);
    // This also covers an empty list, where last becomes -1.
    if (!IsColumn(column) || last - first < 1)
        return;
    const GridRowStore::Order sorted = GridRowSort::SortedOrder(
        m_rows, first, last, column, comparisonFor(column), order == Qt::DescendingOrder);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_rows.reorder(first, sorted);
    // Must run between the two layout signals; the persistent indexes still hold the old row
    // numbers, although the store is already reordered.
    movePersistentIndexes(first, sorted);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RecordGridModel::movePersistentIndexes(int first, const GridRowStore::Order &sorted)
{
    // The view's selection and current cell follow their rows.
    const QModelIndexList before = persistentIndexList();
    if (before.isEmpty())
        return;
    // Turns the order round, from old position by new place to new position by old place. With
    // first 2 and sorted {4, 2, 3}, newPosition becomes {3, 4, 2}: old row 2 goes to 3, 3 to 4 and
    // 4 to 2.
    std::vector<int> newPosition(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        newPosition[size_t(sorted[i] - first)] = first + int(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const int row = index.row();
        // Rows outside the sorted range keep their number; newPosition has no entry for them.
        const bool moves = row >= first && row < first + int(sorted.size());
        after.append(createIndex(moves ? newPosition[size_t(row - first)] : row, index.column()));
    }
    changePersistentIndexList(before, after);
}

QString RecordGridModel::rowText(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return RecordCells::RowText(m_rows.row(row));
}

QString RecordGridModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return RecordCells::Text(m_rows.row(row), column);
}

QByteArrayView RecordGridModel::storedRow(int row) const
{
    // A bad row gives an empty view, just as the blank row does, so callers cannot tell the two
    // apart by it.
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows.row(row);
}

QString RecordGridModel::recordPath(int row) const
{
    return PathText::FromBytes(recordPathBytes(row));
}

QByteArray RecordGridModel::recordPathBytes(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return RecordCells::PathBytes(m_rows.row(row));
}

void RecordGridModel::setHeaderText(int column, const QString &text)
{
    if (!IsColumn(column))
        return;
    m_headers[size_t(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordGridModel::setColumnAlignment(int column, Qt::Alignment cells, Qt::Alignment header)
{
    if (!IsColumn(column))
        return;
    m_cellAlignment[size_t(column)] = cells;
    m_headerAlignment[size_t(column)] = header;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // An empty model has no cell to name as a corner of the changed range.
    if (rowCount() > 0)
        emit dataChanged(
            index(0, column), index(rowCount() - 1, column), { Qt::TextAlignmentRole });
}

int RecordGridModel::headerCatalogueOffset(int column)
{
    return IsColumn(column) ? RecordColumns::Of(column).headerOffset : 0;
}

// A bad column falls to TextNoCase, without a lookup in the column table.
RecordGridModel::Comparison RecordGridModel::comparisonFor(int column)
{
    return IsColumn(column)
            && RecordColumns::Of(column).sortRule == RecordColumns::SortRule::Generic
        ? Comparison::Generic
        : Comparison::TextNoCase;
}

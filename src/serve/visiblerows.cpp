/*
 * Gathers the rows an account may see from one search result after another, then sorts them on
 * request and estimates their memory. add takes no lock, so all rows must be in before the object
 * is shared; m_mutex guards only the orders made afterwards.
 */
#include "serve/visiblerows.h"

#include "records/gridrowsort.h"
#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "search/recordrow.h"
#include "serve/account.h"

namespace {

// What the store keeps beside each row's bytes: its reference.
constexpr qint64 kRowReferenceBytes = 2 * sizeof(void *);

} // namespace

void VisibleRows::add(const SearchResult &result, const Account &account)
{
    // One incomplete result makes the whole incomplete, whatever is added later.
    m_complete = m_complete && !result.incomplete();
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        const QByteArrayView row = result.rows.rowBytes(i);
        if (!MaySeeChannel(account, RecordCells::Text(row, RecordColumns::Channel)))
            continue;
        m_rows.insert(m_rows.size(), row);
        m_totals.add(RecordRow::WeightedSize(row));
        m_rowBytes += row.size() + kRowReferenceBytes;
    }
}

VisibleRows::Order VisibleRows::order(int column, bool descending)
{
    const int count = m_rows.size();
    // Fewer than two rows read the same in any order. An empty Order makes row() use positions
    // directly.
    if (column < 0 || count < 2)
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new entry starts as a null pointer, which marks an order still to be made. The lock is
    // held through the sort, so a second thread asking for the same order waits and shares it.
    Order &order = m_orders[{ column, descending }];
    if (!order) {
        const bool noCase
            = RecordColumns::Of(column).sortRule == RecordColumns::SortRule::TextNoCase;
        order = std::make_shared<const GridRowStore::Order>(
            GridRowSort::SortedOrder(m_rows, 0, count - 1, column,
                noCase ? GridRowSort::Comparison::TextNoCase : GridRowSort::Comparison::Generic,
                descending));
    }
    return order;
}

qint64 VisibleRows::bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each order holds one int per row: with 4-byte ints, two orders of 1,000 rows add 8,000
    // bytes.
    return m_rowBytes + qint64(m_orders.size()) * m_rows.size() * qint64(sizeof(int));
}

qint64 VisibleRows::mostBytes() const
{
    // Each column ascending and descending; the grid's own order is the rows as they are.
    constexpr qint64 kOrders = 2 * RecordColumns::Count;
    return m_rowBytes + kOrders * m_rows.size() * qint64(sizeof(int));
}

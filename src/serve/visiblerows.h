#pragma once

#include "records/gridrowstore.h"
#include "search/searchrunner.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

struct Account;

/// The rows of a search that an account may see, of every root in turn in the grid's order,
/// with their totals. Each sorted order is made once, when first asked, so pages of one search
/// in one order cost no sort after the first. Safe from several threads once filled.
class VisibleRows {
public:
    using Order = std::shared_ptr<const GridRowStore::Order>;

    /// Adds the rows of result that account may see.
    void add(const SearchResult &result, const Account &account);

    const GridRowStore &rows() const { return m_rows; }
    const SearchTotals &totals() const { return m_totals; }
    bool complete() const { return m_complete; }
    /// The row positions sorted by column's cells (RecordColumns), descending or not; column -1
    /// is the grid's own order, given as nothing.
    Order order(int column, bool descending);
    /// The row at position i of order.
    QByteArrayView row(const Order &order, int i) const
    {
        return m_rows.row(order ? (*order)[size_t(i)] : i);
    }
    /// About what the rows and their orders take in memory.
    qint64 bytes() const;
    /// About what the rows take once sorted in every order a page may ask for.
    qint64 mostBytes() const;

private:
    GridRowStore m_rows;
    SearchTotals m_totals;
    qint64 m_rowBytes = 0;
    bool m_complete = true;
    mutable std::mutex m_mutex; // guards m_orders
    std::map<std::pair<int, bool>, Order> m_orders;
};

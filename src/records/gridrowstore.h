#pragma once

#include "records/gridmemory.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

/// The grid's rows in compact form: each row's bytes (a RecordRow, a GridRowCodec row, or none
/// for the blank row) lie in large append-only blocks, and a list of references gives the row
/// order. The references are
/// kept bottom row first, so inserting at the top appends and moves no other row.
///
/// Removed rows leave their text in the blocks until clear(); removals other than the
/// emptying's blank row are rare.
class GridRowStore {
public:
    /// Row positions in their new order.
    using Order = std::vector<int, GridMemory::Allocator<int>>;

    GridRowStore();
    ~GridRowStore();
    GridRowStore(const GridRowStore &) = delete;
    GridRowStore &operator=(const GridRowStore &) = delete;

    int size() const { return int(m_refs.size()); }
    /// The bytes of a row, 0 being the top row.
    QByteArrayView row(int row) const;

    /// Inserts a copy of the row's bytes before row (0 = at the top; size() = at the bottom).
    void insert(int row, QByteArrayView bytes);
    /// Makes room for count more rows without moving the list again on each insert.
    void reserve(int count);
    void remove(int row, int count);
    void clear();
    /// Rows first.. take the rows that were at the positions order lists, in that order.
    void reorder(int first, const Order &order);

private:
    struct RowRef {
        const char *data;
        qsizetype size;
    };
    struct BlockRelease {
        void operator()(char *block) const { GridMemory::Release(block); }
    };

    size_t slot(int row) const { return m_refs.size() - 1 - size_t(row); }
    RowRef store(QByteArrayView bytes);
    char *reserveBytes(size_t bytes);

    std::vector<RowRef, GridMemory::Allocator<RowRef>> m_refs;
    std::vector<std::unique_ptr<char, BlockRelease>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
};

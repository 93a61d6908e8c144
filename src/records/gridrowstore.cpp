#include "records/gridrowstore.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows share blocks that double from the first size to a huge page (a small list costs no
// huge page, a large one soon gets them); a longer row gets a block of its own.
constexpr size_t kFirstBlockBytes = 64 * 1024;
// Rows share blocks of this size; a longer row gets a block of its own.
constexpr size_t kBlockBytes = GridMemory::kHugePageBytes;

} // namespace

GridRowStore::GridRowStore() = default;

GridRowStore::~GridRowStore() = default;

QByteArrayView GridRowStore::row(int row) const
{
    const RowRef &ref = m_refs[slot(row)];
    return QByteArrayView(ref.data, ref.size);
}

void GridRowStore::insert(int row, QByteArrayView bytes)
{
    const RowRef ref = store(bytes);
    // With five rows, inserting before row 2 puts the reference at index 3, which is slot(2) once
    // there are six.
    if (row == 0)
        m_refs.push_back(ref);
    else
        m_refs.insert(m_refs.end() - row, ref);
}

void GridRowStore::reserve(int count)
{
    const size_t wanted = m_refs.size() + size_t(count);
    // Growing by half at least keeps many small reservations from copying the list each time.
    if (wanted > m_refs.capacity())
        m_refs.reserve(std::max(wanted, m_refs.capacity() + m_refs.capacity() / 2));
}

void GridRowStore::remove(int row, int count)
{
    // Rows 1 and 2 of five lie in slots 3 and 2, so the erased range stops before index 4.
    const auto last = m_refs.end() - row;
    m_refs.erase(last - count, last);
}

void GridRowStore::clear()
{
    m_refs.clear();
    m_refs.shrink_to_fit();
    m_blocks.clear();
    m_blockUsed = 0;
    m_blockSize = 0;
}

void GridRowStore::reorder(int first, const Order &order)
{
    // The references are copied out first, because writing a slot could overwrite one that is
    // still to be read.
    std::vector<RowRef, GridMemory::Allocator<RowRef>> moved;
    moved.reserve(order.size());
    for (const int position : order)
        moved.push_back(m_refs[slot(position)]);
    for (size_t i = 0; i < moved.size(); ++i)
        m_refs[slot(first + int(i))] = moved[i];
}

GridRowStore::RowRef GridRowStore::store(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return { nullptr, 0 };
    char *place = reserveBytes(size_t(bytes.size()));
    std::memcpy(place, bytes.constData(), size_t(bytes.size()));
    // reserveBytes() only finds the place; the space counts as taken from here on.
    m_blockUsed += size_t(bytes.size());
    return { place, bytes.size() };
}

char *GridRowStore::reserveBytes(size_t bytes)
{
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        const size_t next = m_blocks.empty() ? kFirstBlockBytes : 2 * m_blockSize;
        m_blockSize = std::max(std::min(next, kBlockBytes), bytes);
        m_blocks.emplace_back(static_cast<char *>(GridMemory::Allocate(m_blockSize)));
        m_blockUsed = 0;
    }
    return m_blocks.back().get() + m_blockUsed;
}

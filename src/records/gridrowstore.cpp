#include "records/gridrowstore.h"

#include "records/gridrowcodec.h"

#include <algorithm>
#include <cstring>

namespace {

// Texts of rows share blocks of this size; a longer text gets a block of its own.
constexpr size_t kBlockBytes = GridMemory::kHugePageBytes;

} // namespace

GridRowStore::GridRowStore() = default;

GridRowStore::~GridRowStore() = default;

QByteArrayView GridRowStore::row(int row) const
{
    const RowRef &ref = m_refs[slot(row)];
    return QByteArrayView(ref.data, ref.size);
}

void GridRowStore::insert(int row, const QString &text)
{
    insertRef(row, store(text));
}

void GridRowStore::insertEncoded(int row, QByteArrayView encoded)
{
    insertRef(row, storeBytes(encoded));
}

void GridRowStore::insertRef(int row, const RowRef &ref)
{
    if (row == 0)
        m_refs.push_back(ref);
    else
        m_refs.insert(m_refs.end() - row, ref);
}

void GridRowStore::remove(int row, int count)
{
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
    std::vector<RowRef, GridMemory::Allocator<RowRef>> moved;
    moved.reserve(order.size());
    for (const int position : order)
        moved.push_back(m_refs[slot(position)]);
    for (size_t i = 0; i < moved.size(); ++i)
        m_refs[slot(first + int(i))] = moved[i];
}

GridRowStore::RowRef GridRowStore::store(const QString &text)
{
    if (text.isEmpty())
        return { nullptr, 0 };
    // Most rows are ASCII: write them straight into the block.
    char *place = reserve(size_t(text.size()));
    char *out = place;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            break;
        *out++ = char(c.unicode());
    }
    if (out - place == text.size()) {
        m_blockUsed += size_t(text.size());
        return { place, text.size() };
    }
    return storeBytes(GridRowCodec::Encode(text));
}

GridRowStore::RowRef GridRowStore::storeBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return { nullptr, 0 };
    char *place = reserve(size_t(bytes.size()));
    std::memcpy(place, bytes.constData(), size_t(bytes.size()));
    m_blockUsed += size_t(bytes.size());
    return { place, bytes.size() };
}

char *GridRowStore::reserve(size_t bytes)
{
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        m_blockSize = std::max(kBlockBytes, bytes);
        m_blocks.emplace_back(static_cast<char *>(GridMemory::Allocate(m_blockSize)));
        m_blockUsed = 0;
    }
    return m_blocks.back().get() + m_blockUsed;
}

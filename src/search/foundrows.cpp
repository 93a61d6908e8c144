/*
 * Keeps rows as encoded bytes packed into heap blocks, with a list of pointers and lengths beside
 * them. Appending takes room at the end of the last block and writes or copies the row there;
 * reading a record decodes those bytes anew on each call. Blocks are never resized, so the
 * pointers stay good as long as the blocks live, even after a move to another set.
 */
#include "search/foundrows.h"

#include "search/callrecord.h"
#include "search/recordrow.h"

#include <QByteArray>

#include <cstring>
#include <iterator>

namespace {
// Blocks start small, for the many short-lived row sets of single folders, and grow.
constexpr qsizetype kFirstBlockSize = 16 * 1024;
// Limits the doubling only; a longer row or a reserveBytes call can still get a larger block.
constexpr qsizetype kLargestBlockSize = 1024 * 1024;
}

FoundRows::FoundRows() = default;
FoundRows::~FoundRows() = default;
FoundRows::FoundRows(FoundRows &&other) noexcept = default;
FoundRows &FoundRows::operator=(FoundRows &&other) noexcept = default;

char *FoundRows::reserve(qsizetype length)
{
    // With 16,300 of 16,384 bytes used, a 200-byte row does not fit: a 32 KiB block is started and
    // the last 84 bytes stay unused.
    if (m_blocks.empty() || m_blockUsed + length > m_blockSize) {
        const qsizetype next
            = m_blocks.empty() ? kFirstBlockSize : qMin(m_blockSize * 2, kLargestBlockSize);
        m_blockSize = qMax(next, length);
        m_blocks.emplace_back(new char[size_t(m_blockSize)]);
        m_blockUsed = 0;
    }
    char *start = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += length;
    return start;
}

void FoundRows::reserveBytes(qsizetype bytes)
{
    if (bytes <= 0 || (!m_blocks.empty() && m_blockUsed + bytes <= m_blockSize))
        return;
    // What was left of the previous block is given up, since only the last block is ever filled.
    m_blocks.emplace_back(new char[size_t(bytes)]);
    m_blockSize = bytes;
    m_blockUsed = 0;
}

void FoundRows::append(const CallRecord &record, const QByteArray &rawPath)
{
    const qsizetype length = RecordRow::EncodedSize(rawPath.size());
    char *start = reserve(length);
    RecordRow::Write(start, record, rawPath);
    m_rows.push_back(Row { start, length });
}

void FoundRows::append(
    qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder, QByteArrayView name)
{
    const qsizetype length = RecordRow::EncodedSize(folder.size() + name.size());
    char *start = reserve(length);
    RecordRow::Write(start, weightedSize, textLanguage, folder, name);
    m_rows.push_back(Row { start, length });
}

void FoundRows::append(FoundRows &&other)
{
    // Without a block here there is no end() - 1 to insert before, so the other set is taken over
    // whole.
    if (m_blocks.empty()) {
        *this = std::move(other);
        other = FoundRows();
        return;
    }
    // Blocks never move, so other's rows stay where they are; the block being filled stays last.
    m_blocks.insert(m_blocks.end() - 1, std::make_move_iterator(other.m_blocks.begin()),
        std::make_move_iterator(other.m_blocks.end()));
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
    // The rows of other still point into blocks that now belong to this set, so it is emptied.
    other = FoundRows();
}

void FoundRows::append(const FoundRows &other)
{
    append(other, 0, other.size());
}

// first + count must stay within other.size(). The bytes are copied, so other may be destroyed
// afterwards.
void FoundRows::append(const FoundRows &other, qsizetype first, qsizetype count)
{
    for (qsizetype i = first; i < first + count; ++i) {
        const Row &row = other.m_rows[size_t(i)];
        char *start = reserve(row.length);
        std::memcpy(start, row.data, row.length);
        m_rows.push_back(Row { start, row.length });
    }
}

// The view points into a block and must not outlive it.
QByteArrayView FoundRows::rowBytes(qsizetype gridIndex) const
{
    const Row &row = rowAt(gridIndex);
    return QByteArrayView(row.data, row.length);
}

QString FoundRows::rowText(qsizetype gridIndex) const
{
    return RowText(record(gridIndex));
}

CallRecord FoundRows::record(qsizetype gridIndex) const
{
    CallRecord record;
    RecordRow::Read(rowBytes(gridIndex), record);
    return record;
}

QByteArrayView FoundRows::rawPath(qsizetype gridIndex) const
{
    return RecordRow::Path(rowBytes(gridIndex));
}

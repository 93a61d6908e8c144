#include "search/foundrows.h"

#include "search/callrecord.h"

#include <QByteArray>
#include <QStringEncoder>

#include <cstring>

namespace {
// Blocks start small, for the many short-lived row sets of single folders, and grow.
constexpr qsizetype kFirstBlockSize = 16 * 1024;
constexpr qsizetype kLargestBlockSize = 1024 * 1024;
}

FoundRows::FoundRows() = default;
FoundRows::~FoundRows() = default;
FoundRows::FoundRows(FoundRows &&other) noexcept = default;
FoundRows &FoundRows::operator=(FoundRows &&other) noexcept = default;

char *FoundRows::reserve(qsizetype length)
{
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

void FoundRows::append(const CallRecord &record, const QByteArray &rawPath)
{
    const QString text = RowText(record);
    const qsizetype decodedPathLength = record.FolderPath.size() + record.RecordFileName.size();
    const QStringView cells = QStringView(text).chopped(decodedPathLength);
    // The cells go in as UTF-8 and the path as the file system has it, which a decoded path
    // may not give back.
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype room = encoder.requiredSpace(cells.size()) + rawPath.size();
    char *start = reserve(room);
    char *end = encoder.appendToBuffer(start, cells);
    const qsizetype pathStart = end - start;
    std::memcpy(end, rawPath.constData(), size_t(rawPath.size()));
    end += rawPath.size();
    m_blockUsed -= room - (end - start); // give back what the worst case did not use
    m_rows.push_back(Row { start, quint32(end - start), quint32(pathStart) });
}

void FoundRows::append(const FoundRows &other)
{
    for (const Row &row : other.m_rows) {
        char *start = reserve(row.length);
        std::memcpy(start, row.data, row.length);
        m_rows.push_back(Row { start, row.length, row.pathStart });
    }
}

QByteArrayView FoundRows::rowBytes(qsizetype gridIndex) const
{
    const Row &row = rowAt(gridIndex);
    return QByteArrayView(row.data, row.length);
}

QString FoundRows::rowText(qsizetype gridIndex) const
{
    return QString::fromUtf8(rowBytes(gridIndex));
}

QByteArrayView FoundRows::rawPath(qsizetype gridIndex) const
{
    const Row &row = rowAt(gridIndex);
    return QByteArrayView(row.data + row.pathStart, row.length - row.pathStart);
}

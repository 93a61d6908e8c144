#pragma once

#include "core/languageblock.h"
#include "search/callrecord.h"

#include <QByteArrayView>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QByteArray;

/// The rows of one search, kept compactly in the order they were found: each row in its
/// RecordRow form in large blocks that never move, one small index entry per row. Rows are read
/// back in grid order: index 0 is the newest, the one the grid shows on top.
class FoundRows {
public:
    FoundRows();
    ~FoundRows();
    FoundRows(FoundRows &&other) noexcept;
    FoundRows &operator=(FoundRows &&other) noexcept;

    void append(const CallRecord &record, const QByteArray &rawPath);
    /// Appends a row from what the row store keeps of a record (see RecordRow::Write).
    void append(qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
        QByteArrayView name);
    /// Takes the rows of other after the rows held without copying them; other is left empty.
    void append(FoundRows &&other);
    /// Appends the rows of other after the rows held, keeping their found order.
    void append(const FoundRows &other);
    /// Appends count rows of other from its found-order position first (0 = found first).
    void append(const FoundRows &other, qsizetype first, qsizetype count);

    /// Makes room for rows of bytes bytes in all (see RecordRow::EncodedSize) in one block, so
    /// that a folder's rows take one allocation.
    void reserveBytes(qsizetype bytes);

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    /// The row in its RecordRow form, as the row store keeps it.
    QByteArrayView rowBytes(qsizetype gridIndex) const;
    /// The row's ten cells as the grid shows them, joined by TAB (see RowText).
    QString rowText(qsizetype gridIndex) const;
    /// The row's call record, its texts in the language they were found in.
    CallRecord record(qsizetype gridIndex) const;
    QByteArrayView rawPath(qsizetype gridIndex) const;

private:
    struct Row {
        const char *data;
        qsizetype length;
    };
    const Row &rowAt(qsizetype gridIndex) const { return m_rows[m_rows.size() - 1 - gridIndex]; }
    char *reserve(qsizetype length);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    qsizetype m_blockUsed = 0;
    qsizetype m_blockSize = 0;
    std::deque<Row> m_rows;
};

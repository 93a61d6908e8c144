#pragma once

#include <QByteArrayView>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

struct CallRecord;
class QByteArray;

/// The grid rows of one search, kept compactly in the order they were found: the texts in large
/// blocks that never move, one small index entry per row. Rows are read back in grid order:
/// index 0 is the newest, the one the grid shows on top. Each row is its row text in UTF-8 whose
/// last cell is the recording's path as raw bytes, so that a name that is not valid UTF-8 can
/// still be opened.
class FoundRows {
public:
    FoundRows();
    ~FoundRows();
    FoundRows(FoundRows &&other) noexcept;
    FoundRows &operator=(FoundRows &&other) noexcept;

    void append(const CallRecord &record, const QByteArray &rawPath);
    /// Appends the rows of other after the rows held, keeping their found order.
    void append(const FoundRows &other);

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    /// The row's bytes: nine UTF-8 cells and the raw path, joined by TAB.
    QByteArrayView rowBytes(qsizetype gridIndex) const;
    /// The row text as the grid shows it (the path decoded).
    QString rowText(qsizetype gridIndex) const;
    QByteArrayView rawPath(qsizetype gridIndex) const;

private:
    struct Row {
        const char *data;
        quint32 length;
        quint32 pathStart; // from the row's start
    };
    const Row &rowAt(qsizetype gridIndex) const { return m_rows[m_rows.size() - 1 - gridIndex]; }
    char *reserve(qsizetype length);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    qsizetype m_blockUsed = 0;
    qsizetype m_blockSize = 0;
    std::deque<Row> m_rows;
};

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct CallRecord;

/// The grid rows of one search, kept compactly in one buffer in the order they were found.
/// Rows are read back in grid order: index 0 is the newest, the one the grid shows on top.
/// Each row is its row text in UTF-8 whose last cell is the recording's path as raw bytes, so
/// that a name that is not valid UTF-8 can still be opened.
class FoundRows {
public:
    void append(const CallRecord &record, const QByteArray &rawPath);

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    /// The row's bytes: nine UTF-8 cells and the raw path, joined by TAB.
    QByteArrayView rowBytes(qsizetype gridIndex) const;
    /// The row text as the grid shows it (the path decoded).
    QString rowText(qsizetype gridIndex) const;
    QByteArrayView rawPath(qsizetype gridIndex) const;

private:
    struct Row {
        qint64 offset;
        quint32 length;
        quint32 pathStart; // from the row's start
    };
    const Row &rowAt(qsizetype gridIndex) const { return m_rows[m_rows.size() - 1 - gridIndex]; }

    QByteArray m_text;
    std::vector<Row> m_rows;
};

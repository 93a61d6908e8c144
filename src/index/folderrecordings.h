#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

/// The recordings of one folder as the index keeps them, in listing order: the raw name, the
/// size read from the file system, whether it may still grow, and the searched fields as the
/// walk's record holds them, as UTF-8. Rows are of a fixed size and their texts are spans of one
/// buffer, so reading a folder allocates a handful of times however many recordings it holds. A
/// size that could not be read is kept as minus the system's error number, so that a search
/// reports it where the walk does; such a recording is read again at every refresh.
class FolderRecordings {
public:
    /// The searched text fields, each kept as NULL when empty.
    enum Field { Channel, UserNumber, Extension, Trunk, DialNumber, FieldCount };

    struct Span {
        quint32 offset = 0; // in the folder's text buffer
        quint32 length = 0;
    };

    struct Row {
        qint64 size = 0;
        qint64 callTime = 0; // yyyyMMddHHmmss as a number
        bool hasCallTime = false; // false when the name holds no calendar date
        bool mayGrow = false;
        Span name;
        Span fields[FieldCount];
    };

    /// Adds a recording by its raw name, with its fields cut from the name as the walk cuts them.
    void add(QByteArrayView name, qint64 size, bool mayGrow);

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const Row &row(size_t index) const { return m_rows[index]; }
    QByteArrayView text(Span span) const
    {
        return QByteArrayView(m_text.constData() + span.offset, span.length);
    }
    QByteArrayView name(size_t index) const { return text(m_rows[index].name); }
    QByteArrayView field(size_t index, Field field) const
    {
        return text(m_rows[index].fields[field]);
    }

private:
    Span append(QByteArrayView bytes);
    void fillFromAsciiName(Row &row, QByteArrayView name) const;
    void fillFromDecodedName(Row &row, QByteArrayView name);

    QByteArray m_text;
    std::vector<Row> m_rows;
};

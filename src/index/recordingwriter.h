#pragma once

#include "index/indexresult.h"

#include <QtGlobal>

#include <memory>

class IndexDatabase;
struct IndexedRecording;

/// Appends rows to the recordings table (and, on SQLite, to the trigrams of their dialled
/// numbers), many at a time within the refresh's transaction.
class RecordingWriter {
public:
    virtual ~RecordingWriter() = default;

    /// Adds one recording of folderId under id; may write it only at the next flush.
    virtual IndexResult add(qint64 id, qint64 folderId, const IndexedRecording &row) = 0;
    /// Writes every row added so far.
    virtual IndexResult flush() = 0;

    /// The writer for the database's kind, each through its own library's bulk interface on
    /// the connection Qt SQL opened: SQLite's prepared statements, PostgreSQL's COPY.
    static std::unique_ptr<RecordingWriter> make(IndexDatabase &db);
};

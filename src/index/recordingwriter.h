#pragma once

#include "index/indexresult.h"

#include <QtGlobal>

#include <memory>

class FolderRecordings;
class IndexDatabase;

/// Appends rows to the recordings table (and, on SQLite, to the trigrams of their dialled
/// numbers), many at a time within the refresh's transaction.
class RecordingWriter {
public:
    virtual ~RecordingWriter() = default;

    /// Adds the recordings of folderId under the ids from firstId on, in their order; may write
    /// them only at the next flush.
    virtual IndexResult add(qint64 firstId, qint64 folderId, const FolderRecordings &recordings)
        = 0;
    /// Writes every row added so far.
    virtual IndexResult flush() = 0;

    /// The writer for the database's kind, each through its own library's bulk interface on
    /// the connection Qt SQL opened: SQLite's prepared statements, PostgreSQL's COPY.
    static std::unique_ptr<RecordingWriter> make(IndexDatabase &db);
};

#pragma once

#include "index/recordingwriter.h"

#include <cstddef>

struct sqlite3;
struct sqlite3_stmt;

/// Writes recordings through SQLite's own prepared statements on the connection Qt SQL opened:
/// binding a million rows' values through QSqlQuery costs several times what SQLite itself
/// spends storing them. Each row goes in at once; the transaction is the refresh's.
class SqliteRecordingWriter : public RecordingWriter {
public:
    explicit SqliteRecordingWriter(IndexDatabase &db);
    ~SqliteRecordingWriter() override;
    SqliteRecordingWriter(const SqliteRecordingWriter &) = delete;
    SqliteRecordingWriter &operator=(const SqliteRecordingWriter &) = delete;

    IndexResult add(qint64 firstId, qint64 folderId, const FolderRecordings &recordings) override;
    IndexResult flush() override { return m_opened; }

private:
    IndexResult failure(const char *what) const;
    IndexResult step(sqlite3_stmt *statement, const char *what);
    IndexResult addRow(
        qint64 id, qint64 folderId, const FolderRecordings &recordings, size_t index);

    IndexDatabase &m_db;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_insertRecording = nullptr;
    sqlite3_stmt *m_insertDial = nullptr;
    IndexResult m_opened;
};

#pragma once

#include "index/recordingrows.h"

typedef struct sqlite3 sqlite3; // as SQLite names them
typedef struct sqlite3_stmt sqlite3_stmt;

/// Reads a search's recordings from SQLite through a statement of its own on the connection Qt
/// SQL opened: each value is read straight from the current row, none wrapped in a variant.
class SqliteRecordingRows : public RecordingRows {
public:
    SqliteRecordingRows(IndexDatabase &db, const QString &statement, const QVariantList &values);
    ~SqliteRecordingRows() override;
    SqliteRecordingRows(const SqliteRecordingRows &) = delete;
    SqliteRecordingRows &operator=(const SqliteRecordingRows &) = delete;

    bool next() override;
    qint64 id() const override;
    QByteArray name() const override;
    qint64 size() const override;
    IndexResult failure() const override { return m_failure; }

private:
    bool bind(const QVariantList &values);
    void fail(const char *what);

    IndexDatabase &m_db;
    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_ended = true;
    IndexResult m_failure;
};

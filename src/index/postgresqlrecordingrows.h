#pragma once

#include "index/postgresqlhandle.h"
#include "index/recordingrows.h"

struct LibPqFunctions;
typedef struct pg_result PGresult; // as libpq names it

/// Reads a search's recordings from a PostgreSQL server through a cursor on the connection Qt
/// SQL opened, thousands of rows a fetch in the binary format: no text to encode on the server
/// or to decode here, and no value wrapped one at a time. The next batch is asked for before
/// the current one is read, so that the server works while the rows are read here.
class PostgreSqlRecordingRows : public RecordingRows {
public:
    PostgreSqlRecordingRows(
        IndexDatabase &db, const QString &statement, const QVariantList &values);
    /// The same, with libpq opened by libraryFile.
    PostgreSqlRecordingRows(IndexDatabase &db, const QString &statement, const QVariantList &values,
        const QByteArray &libraryFile);
    ~PostgreSqlRecordingRows() override;
    PostgreSqlRecordingRows(const PostgreSqlRecordingRows &) = delete;
    PostgreSqlRecordingRows &operator=(const PostgreSqlRecordingRows &) = delete;

    bool next() override;
    qint64 id() const override { return integerAt(0); }
    QByteArray name() const override;
    qint64 size() const override { return integerAt(2); }
    IndexResult failure() const override { return m_failure; }

private:
    const LibPqFunctions &pq() const;
    void declare(const QString &statement, const QVariantList &values);
    bool requestBatch();
    PGresult *receiveBatch();
    bool fetch();
    bool holds(PGresult *result, int status, const char *what);
    qint64 integerAt(int column) const;

    IndexDatabase &m_db;
    PostgreSqlHandle m_handle;
    PGconn *m_connection = nullptr;
    PGresult *m_batch = nullptr;
    int m_row = 0;
    int m_rowCount = 0;
    bool m_declared = false;
    bool m_fetching = false; // a batch was asked for and not yet received
    bool m_ended = false;
    IndexResult m_failure;
};

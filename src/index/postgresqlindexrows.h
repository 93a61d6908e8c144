#pragma once

#include "index/indexrows.h"
#include "index/postgresqlhandle.h"

struct LibPqFunctions;
typedef struct pg_result PGresult; // as libpq names it

/// Reads a query's rows from a PostgreSQL server through a cursor on the connection Qt SQL
/// opened, thousands of rows a fetch in the binary format: no text to encode on the server or to
/// decode here, and no value wrapped one at a time. The next batch is asked for before the
/// current one is read, so that the server works while the rows are read here.
class PostgreSqlIndexRows : public IndexRows {
public:
    /// libraryFile names the libpq to open instead of the one the program was built with.
    PostgreSqlIndexRows(IndexDatabase &db, const char *table, const QString &statement,
        const QVariantList &values, std::vector<Column> columns,
        const QByteArray &libraryFile = {});
    ~PostgreSqlIndexRows() override;
    PostgreSqlIndexRows(const PostgreSqlIndexRows &) = delete;
    PostgreSqlIndexRows &operator=(const PostgreSqlIndexRows &) = delete;

    bool next() override;
    qint64 integer(int column) const override;
    QByteArray bytes(int column) const override;
    IndexResult failure() const override { return m_failure; }

private:
    const LibPqFunctions &pq() const;
    void declare(const QString &statement, const QVariantList &values);
    bool requestBatch();
    PGresult *receiveBatch();
    bool fetch();
    bool holds(PGresult *result, int status, const char *verb);

    IndexDatabase &m_db;
    const char *m_table;
    std::vector<Column> m_columns;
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

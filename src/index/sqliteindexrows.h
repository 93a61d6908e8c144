#pragma once

#include "index/indexrows.h"

typedef struct sqlite3 sqlite3; // as SQLite names them
typedef struct sqlite3_stmt sqlite3_stmt;

/// Reads a query's rows from SQLite through a statement of its own on the connection Qt SQL
/// opened.
class SqliteIndexRows : public IndexRows {
public:
    SqliteIndexRows(IndexDatabase &db, const char *table, const QString &statement,
        const QVariantList &values, size_t columnCount);
    ~SqliteIndexRows() override;
    SqliteIndexRows(const SqliteIndexRows &) = delete;
    SqliteIndexRows &operator=(const SqliteIndexRows &) = delete;

    bool next() override;
    qint64 integer(int column) const override;
    QByteArray bytes(int column) const override;
    IndexResult failure() const override { return m_failure; }

private:
    bool bind(const QVariantList &values);
    void fail(const char *verb);

    IndexDatabase &m_db;
    const char *m_table;
    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_ended = true;
    IndexResult m_failure;
};

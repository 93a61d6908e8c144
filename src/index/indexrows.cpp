/*
 * Picks the row reader for the connection's database: the PostgreSQL one takes over the column
 * kinds themselves, the SQLite one is given only their count.
 */
#include "index/indexrows.h"

#include "index/indexdatabase.h"
#include "index/postgresqlindexrows.h"
#include "index/sqliteindexrows.h"

std::unique_ptr<IndexRows> IndexRows::run(IndexDatabase &db, const char *table,
    const QString &statement, const QVariantList &values, std::vector<Column> columns)
{
    if (db.isPostgreSql()) {
        return std::make_unique<PostgreSqlIndexRows>(
            db, table, statement, values, std::move(columns));
    }
    return std::make_unique<SqliteIndexRows>(db, table, statement, values, columns.size());
}

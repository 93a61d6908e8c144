/*
 * Chooses the libpq reader for a PostgreSQL index and the SQLite reader otherwise, and hands the
 * caller sole ownership of it.
 */
#include "index/recordingrows.h"

#include "index/indexdatabase.h"
#include "index/postgresqlrecordingrows.h"
#include "index/sqliterecordingrows.h"

std::unique_ptr<RecordingRows> RecordingRows::run(
    IndexDatabase &db, const QString &statement, const QVariantList &values)
{
    if (db.isPostgreSql())
        return std::make_unique<PostgreSqlRecordingRows>(db, statement, values);
    return std::make_unique<SqliteRecordingRows>(db, statement, values);
}

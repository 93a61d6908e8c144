/*
 * Chooses the COPY writer for a PostgreSQL index and the SQLite writer otherwise; the caller owns
 * the result.
 */
#include "index/recordingwriter.h"

#include "index/indexdatabase.h"
#include "index/postgresqlrecordingwriter.h"
#include "index/sqliterecordingwriter.h"

std::unique_ptr<RecordingWriter> RecordingWriter::make(IndexDatabase &db)
{
    if (db.isPostgreSql())
        return std::make_unique<PostgreSqlRecordingWriter>(db);
    return std::make_unique<SqliteRecordingWriter>(db);
}

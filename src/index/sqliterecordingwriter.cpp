/*
 * Inserts a folder's recordings into SQLite row by row, through two statements prepared once and
 * used again for each row. If preparing fails, the result stays in m_opened, and add() and flush()
 * return it without touching the statements. add() numbers the rows upwards from the first id, and
 * addRow() writes the recording and then, if it has a dialled number, a second row under the same
 * id.
 */
#include "index/sqliterecordingwriter.h"

#include "index/folderrecordings.h"
#include "index/indexdatabase.h"
#include "index/sqlitehandle.h"

#include <sqlite3.h>

namespace {

// The order of the columns is the order of the parameter numbers in addRow(): 1 to 6 are bound one
// by one, and from 7 on they follow the order of FolderRecordings::Field.
const char kInsertRecording[]
    = "INSERT INTO recordings (id, folder_id, name, size, may_grow, call_time, channel,"
      " user_number, extension, trunk, dial) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kInsertDial[] = "INSERT INTO recording_dials (rowid, dial) VALUES (?, ?)";

// An empty field is kept as NULL, which no condition on the field matches either.
void BindText(sqlite3_stmt *statement, int column, QByteArrayView text)
{
    if (text.isEmpty())
        sqlite3_bind_null(statement, column);
    else
        sqlite3_bind_text(statement, column, text.data(), int(text.size()), SQLITE_STATIC);
}

} // namespace

SqliteRecordingWriter::SqliteRecordingWriter(IndexDatabase &db)
    : m_db(db)
    , m_handle(SqliteHandle(db))
{
    if (m_handle == nullptr) {
        m_opened = IndexResult::failure(
            IndexResult::Failed, QStringLiteral("The SQLite driver gave no connection handle"));
    } else if (sqlite3_prepare_v2(m_handle, kInsertRecording, -1, &m_insertRecording, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(m_handle, kInsertDial, -1, &m_insertDial, nullptr) != SQLITE_OK) {
        m_opened = failure("prepare");
    }
}

SqliteRecordingWriter::~SqliteRecordingWriter()
{
    sqlite3_finalize(m_insertRecording);
    sqlite3_finalize(m_insertDial);
}

IndexResult SqliteRecordingWriter::failure(const char *what) const
{
    return SqliteFailure(m_db, m_handle, QStringLiteral("%1 recordings").arg(QLatin1String(what)));
}

// Every parameter is bound again for each row, so the bindings need not be cleared.
IndexResult SqliteRecordingWriter::step(sqlite3_stmt *statement, const char *what)
{
    const int result = sqlite3_step(statement);
    // The reset comes after success and failure alike, because SQLite refuses new bindings on a
    // statement that was stepped and not reset.
    sqlite3_reset(statement);
    return result == SQLITE_DONE ? IndexResult() : failure(what);
}

IndexResult SqliteRecordingWriter::add(
    qint64 firstId, qint64 folderId, const FolderRecordings &recordings)
{
    if (!m_opened.ok())
        return m_opened;
    IndexResult result;
    // Ids run without gaps, which the id ranges of the folders rely on: firstId 501 with three
    // rows gives 501, 502 and 503. The first failure ends the loop, and rows already inserted are
    // left to the surrounding transaction.
    for (size_t i = 0; i < recordings.size() && result.ok(); ++i)
        result = addRow(firstId + qint64(i), folderId, recordings, i);
    return result;
}

IndexResult SqliteRecordingWriter::addRow(
    qint64 id, qint64 folderId, const FolderRecordings &recordings, size_t index)
{
    using Field = FolderRecordings::Field;
    const FolderRecordings::Row &row = recordings.row(index);
    const QByteArrayView name = recordings.text(row.name);
    sqlite3_stmt *const insert = m_insertRecording;
    sqlite3_bind_int64(insert, 1, id);
    sqlite3_bind_int64(insert, 2, folderId);
    // SQLITE_STATIC spares a copy: SQLite reads the caller's memory during the step, so recordings
    // must stay unchanged until then.
    sqlite3_bind_blob(insert, 3, name.data(), int(name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, row.size);
    sqlite3_bind_int(insert, 5, row.mayGrow ? 1 : 0);
    if (row.hasCallTime)
        sqlite3_bind_int64(insert, 6, row.callTime);
    else
        sqlite3_bind_null(insert, 6);
    for (int field = 0; field < FolderRecordings::FieldCount; ++field)
        BindText(insert, 7 + field, recordings.text(row.fields[field]));
    IndexResult result = step(insert, "insert");
    const QByteArrayView dial = recordings.field(index, Field::DialNumber);
    // A recording without a dialled number gets no row in recording_dials.
    if (!result.ok() || dial.isEmpty())
        return result;
    sqlite3_bind_int64(m_insertDial, 1, id);
    BindText(m_insertDial, 2, dial);
    return step(m_insertDial, "insert the dialled numbers of");
}

#include "index/sqliterecordingwriter.h"

#include "index/foldercontents.h"
#include "index/indexdatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace {

const char kInsertRecording[]
    = "INSERT INTO recordings (id, folder_id, name, size, may_grow, call_time, channel,"
      " user_number, extension, trunk, dial) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kInsertDial[] = "INSERT INTO recording_dials (rowid, dial) VALUES (?, ?)";

// The connection's handle, when the driver is SQLite's.
sqlite3 *SqliteHandle(const IndexDatabase &db)
{
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// An empty field is kept as NULL, which no condition on the field matches either.
void BindText(sqlite3_stmt *statement, int column, const QString &text)
{
    if (text.isEmpty())
        sqlite3_bind_null(statement, column);
    else
        sqlite3_bind_text16(statement, column, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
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
    const int code = sqlite3_errcode(m_handle) & 0xff; // the primary code, as the driver gives it
    return m_db.failure(QStringLiteral("%1 recordings").arg(QLatin1String(what)),
        QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_handle)), QSqlError::StatementError,
            QString::number(code)));
}

IndexResult SqliteRecordingWriter::step(sqlite3_stmt *statement, const char *what)
{
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE ? IndexResult() : failure(what);
}

IndexResult SqliteRecordingWriter::add(qint64 id, qint64 folderId, const IndexedRecording &row)
{
    if (!m_opened.ok())
        return m_opened;
    sqlite3_stmt *const insert = m_insertRecording;
    sqlite3_bind_int64(insert, 1, id);
    sqlite3_bind_int64(insert, 2, folderId);
    sqlite3_bind_blob(insert, 3, row.name.constData(), int(row.name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, row.size);
    sqlite3_bind_int(insert, 5, row.mayGrow ? 1 : 0);
    if (row.hasCallTime)
        sqlite3_bind_int64(insert, 6, row.callTime);
    BindText(insert, 7, row.channel);
    BindText(insert, 8, row.userNumber);
    BindText(insert, 9, row.extension);
    BindText(insert, 10, row.trunk);
    BindText(insert, 11, row.dialNumber);
    IndexResult result = step(insert, "insert");
    if (!result.ok() || row.dialNumber.isEmpty())
        return result;
    sqlite3_bind_int64(m_insertDial, 1, id);
    BindText(m_insertDial, 2, row.dialNumber);
    return step(m_insertDial, "insert the dialled numbers of");
}

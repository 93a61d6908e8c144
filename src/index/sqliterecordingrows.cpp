/*
 * Runs one SELECT straight through the SQLite C API and hands out its rows one at a time. The
 * constructor prepares the statement and binds the values, and clears m_ended only when both
 * worked, so after a failure next() returns false at once. id(), name() and size() read columns 0,
 * 1 and 2 of the row next() stopped on, so they may be called only after it returned true. As
 * next() also returns false on an error, the caller asks failure() afterwards.
 */
#include "index/sqliterecordingrows.h"

#include "index/indexdatabase.h"
#include "index/sqlitehandle.h"

#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

SqliteRecordingRows::SqliteRecordingRows(
    IndexDatabase &db, const QString &statement, const QVariantList &values)
    : m_db(db)
    , m_connection(SqliteHandle(db))
{
    if (m_connection == nullptr) {
        m_failure = m_db.failure(QStringLiteral("SELECT recordings"),
            QSqlError(QString(), QStringLiteral("the SQLite driver gave no connection handle"),
                QSqlError::ConnectionError));
        return;
    }
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr)
            != SQLITE_OK
        || !bind(values)) {
        fail("SELECT recordings");
        return;
    }
    m_ended = false;
}

SqliteRecordingRows::~SqliteRecordingRows()
{
    // SQLite ignores a null statement here, so this also holds when the constructor gave up early.
    sqlite3_finalize(m_statement);
}

// Binds each value as Qt SQL binds it: raw bytes as a blob, text as text, numbers as integers.
bool SqliteRecordingRows::bind(const QVariantList &values)
{
    // SQLite numbers parameters from 1, so value 0 goes to parameter 1.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int result = SQLITE_OK;
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone at the end of this
            // block.
            result = sqlite3_bind_blob(
                m_statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            // The length is in bytes, two for each UTF-16 unit: 5 units give 10.
            result = sqlite3_bind_text16(
                m_statement, i + 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        } else {
            result = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
        }
        if (result != SQLITE_OK)
            return false;
    }
    return true;
}

void SqliteRecordingRows::fail(const char *what)
{
    m_ended = true;
    m_failure = SqliteFailure(m_db, m_connection, QString::fromLatin1(what));
}

bool SqliteRecordingRows::next()
{
    if (m_ended)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        m_ended = true;
    else
        fail("read recordings");
    return false;
}

qint64 SqliteRecordingRows::id() const
{
    return sqlite3_column_int64(m_statement, 0);
}

QByteArray SqliteRecordingRows::name() const
{
    // The bytes are asked for before their length, as SQLite wants.
    const char *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, 1));
    // The array points into SQLite's memory without a copy; it lasts until the next step or the
    // destructor, so a caller that keeps the name must copy it.
    return QByteArray::fromRawData(bytes, sqlite3_column_bytes(m_statement, 1));
}

qint64 SqliteRecordingRows::size() const
{
    return sqlite3_column_int64(m_statement, 2);
}

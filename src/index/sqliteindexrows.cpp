/*
 * Runs one query through SQLite's own API on Qt SQL's connection and reads its rows one step at a
 * time. The constructor prepares the statement, binds the values and checks the column count; only
 * when all that succeeds does it clear m_ended, which lets next() step. The column readers look at
 * the row the statement stands on, so they are valid only after next() has returned true.
 */
#include "index/sqliteindexrows.h"

#include "index/indexdatabase.h"
#include "index/sqlitehandle.h"

#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

SqliteIndexRows::SqliteIndexRows(IndexDatabase &db, const char *table, const QString &statement,
    const QVariantList &values, size_t columnCount)
    : m_db(db)
    , m_table(table)
    , m_connection(SqliteHandle(db))
{
    // m_ended starts as true, so each early return here leaves rows that next() reports as
    // finished.
    if (m_connection == nullptr) {
        m_failure = m_db.failure(QStringLiteral("SELECT %1").arg(QLatin1String(m_table)),
            QSqlError(QString(), QStringLiteral("the SQLite driver gave no connection handle"),
                QSqlError::ConnectionError));
        return;
    }
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr)
            != SQLITE_OK
        || !bind(values)) {
        fail("SELECT");
        return;
    }
    // Callers read columns by number, so a statement of another width is refused before its first
    // row.
    if (size_t(sqlite3_column_count(m_statement)) != columnCount) {
        m_failure = m_db.failure(QStringLiteral("SELECT %1").arg(QLatin1String(m_table)),
            QSqlError(QString(), QStringLiteral("unexpected columns"), QSqlError::StatementError));
        return;
    }
    m_ended = false;
}

SqliteIndexRows::~SqliteIndexRows()
{
    // Finalizing a null statement does nothing, so this also suits a constructor that stopped
    // early.
    sqlite3_finalize(m_statement);
}

// Binds each value as Qt SQL binds it: raw bytes as a blob, text as text, numbers as integers.
bool SqliteIndexRows::bind(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int result = SQLITE_OK;
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local array is
            // gone before the first step. Parameters are numbered from 1, hence i + 1.
            result = sqlite3_bind_blob(
                m_statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            // The length is in bytes and a UTF-16 unit takes two: a text of 4 units passes 8.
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

void SqliteIndexRows::fail(const char *verb)
{
    m_ended = true;
    // Reads the connection's latest error, so no other SQLite call on it may come between the
    // failed one and this.
    m_failure = SqliteFailure(m_db, m_connection,
        QStringLiteral("%1 %2").arg(QLatin1String(verb), QLatin1String(m_table)));
}

bool SqliteIndexRows::next()
{
    // Stepping a finished statement again could run the query from the start, so the end is
    // remembered.
    if (m_ended)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        m_ended = true;
    else
        fail("read");
    return false;
}

qint64 SqliteIndexRows::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QByteArray SqliteIndexRows::bytes(int column) const
{
    // The bytes are asked for before their length, as SQLite wants.
    const char *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    // The array points at SQLite's memory without a copy, and the next step or the finalizing
    // frees it. An empty blob comes as a null pointer of length 0, which gives an empty array.
    return QByteArray::fromRawData(bytes, sqlite3_column_bytes(m_statement, column));
}

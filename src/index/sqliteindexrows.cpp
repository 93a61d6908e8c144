/*
 * Reads a query's rows by stepping a prepared statement directly on the connection that Qt SQL
 * holds. The constructor prepares the statement, binds its values and checks the column count;
 * only when all of that succeeds does it clear m_ended, which lets next() step. integer() and
 * bytes() read from the row the statement stands on, so they need a next() that returned true. A
 * step that fails ends the rows and leaves its reason in m_failure.
 */
#include "index/sqliteindexrows.h"

#include "index/indexdatabase.h"
#include "index/sqlitehandle.h"

#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace {

// N of a parameter named "$N" that stands for one of count values, else 0. SQLite numbers
// parameters in the order they first appear, so each is bound by its name.
int ValueNumber(const char *name, int count)
{
    if (name == nullptr || name[0] != '$')
        return 0;
    const QByteArray digits(name + 1);
    const int number = digits.toInt();
    // Turning the number back into text rejects other spellings: with three values "$2" gives 2,
    // while "$02" and "$4" give 0.
    return number >= 1 && number <= count && QByteArray::number(number) == digits ? number : 0;
}

// Binds a value as Qt SQL binds it: raw bytes as a blob, text as text, numbers as integers.
int BindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which this local array releases on return.
        return sqlite3_bind_blob(
            statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // The length is in bytes, two for each UTF-16 unit, so "abc" passes 6.
        return sqlite3_bind_text16(
            statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_int64(statement, index, value.toLongLong());
}

} // namespace

SqliteIndexRows::SqliteIndexRows(IndexDatabase &db, const char *table, const QString &statement,
    const QVariantList &values, size_t columnCount)
    : m_db(db)
    , m_table(table)
    , m_connection(SqliteHandle(db))
{
    if (m_connection == nullptr) {
        m_failure = m_db.failure(QStringLiteral("SELECT %1").arg(QLatin1String(m_table)),
            QSqlError(QString(), QStringLiteral("the SQLite driver gave no connection handle"),
                QSqlError::ConnectionError));
        return;
    }
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        fail("SELECT");
        return;
    }
    if (!bind(values))
        return;
    // The column numbers given to integer() and bytes() are not checked there, so a mismatch has
    // to stop the rows here.
    if (size_t(sqlite3_column_count(m_statement)) != columnCount) {
        m_failure = m_db.failure(QStringLiteral("SELECT %1").arg(QLatin1String(m_table)),
            QSqlError(QString(), QStringLiteral("unexpected columns"), QSqlError::StatementError));
        return;
    }
    m_ended = false;
}

SqliteIndexRows::~SqliteIndexRows()
{
    // Finalizing a null statement does nothing, so a failed prepare needs no case of its own.
    sqlite3_finalize(m_statement);
}

bool SqliteIndexRows::bind(const QVariantList &values)
{
    // SQLite counts parameters from 1. In a statement that names $2 before $1, index 1 is "$2" and
    // takes values.at(1); a name used twice has one index and is bound once.
    for (int i = 1; i <= sqlite3_bind_parameter_count(m_statement); ++i) {
        const char *const name = sqlite3_bind_parameter_name(m_statement, i);
        const int number = ValueNumber(name, int(values.size()));
        if (number == 0) {
            m_failure = m_db.failure(QStringLiteral("SELECT %1").arg(QLatin1String(m_table)),
                QSqlError(QString(),
                    QStringLiteral("the parameter %1 is none of $1 to $%2")
                        .arg(QString::fromUtf8(name != nullptr ? name : "?"))
                        .arg(values.size()),
                    QSqlError::StatementError));
            return false;
        }
        if (BindValue(m_statement, i, values.at(number - 1)) != SQLITE_OK) {
            fail("SELECT");
            return false;
        }
    }
    return true;
}

void SqliteIndexRows::fail(const char *verb)
{
    m_ended = true;
    m_failure = SqliteFailure(m_db, m_connection,
        QStringLiteral("%1 %2").arg(QLatin1String(verb), QLatin1String(m_table)));
}

bool SqliteIndexRows::next()
{
    if (m_ended)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Stepping a finished statement again would run the query from its start, so m_ended has to
    // stop later calls.
    if (result == SQLITE_DONE)
        m_ended = true;
    else
        fail("read");
    return false;
}

qint64 SqliteIndexRows::integer(int column) const
{
    // A NULL column reads as 0.
    return sqlite3_column_int64(m_statement, column);
}

QByteArray SqliteIndexRows::bytes(int column) const
{
    // The bytes are asked for before their length, as SQLite wants.
    const char *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    // The array points into SQLite's memory without copying, so it holds only until the next step
    // or the statement's end; a NULL or empty value gives an empty array.
    return QByteArray::fromRawData(bytes, sqlite3_column_bytes(m_statement, column));
}

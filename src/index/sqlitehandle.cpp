/*
 * Reaches beneath Qt SQL to the SQLite connection it holds, so that direct calls of the library
 * can share it and report errors in Qt SQL's form.
 */
#include "index/sqlitehandle.h"

#include "index/driverlibrary.h"
#include "index/indexdatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

IndexResult CheckSqliteLibrary(const IndexDatabase &db)
{
    return CheckDriverLibrary(db.connection(), "sqlite3_prepare_v2",
        reinterpret_cast<const void *>(&sqlite3_prepare_v2), db.location().description());
}

sqlite3 *SqliteHandle(const IndexDatabase &db)
{
    const QVariant handle = db.connection().driver()->handle();
    // The type name is checked first because the cast below reads the variant's data as a sqlite3
    // pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

IndexResult SqliteFailure(const IndexDatabase &db, sqlite3 *connection, const QString &what)
{
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5
    // (SQLITE_BUSY).
    const int code = sqlite3_errcode(connection) & 0xff;
    return db.failure(what,
        QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)),
            QSqlError::StatementError, QString::number(code)));
}

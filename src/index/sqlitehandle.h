#pragma once

#include "index/indexresult.h"

#include <QString>

class IndexDatabase;
typedef struct sqlite3 sqlite3; // as SQLite names it

/// Ok when Qt's SQLite driver under db's open connection calls the SQLite library the program
/// calls (see CheckDriverLibrary); checked at open, before SqliteHandle is used.
IndexResult CheckSqliteLibrary(const IndexDatabase &db);
/// The SQLite connection under db's Qt SQL connection, or null when db is no SQLite index.
sqlite3 *SqliteHandle(const IndexDatabase &db);
/// The failure of what on a connection's last call, told as db tells Qt SQL's failures (the
/// primary result code, as the driver gives it), so that a damaged or busy file reads as such.
IndexResult SqliteFailure(const IndexDatabase &db, sqlite3 *connection, const QString &what);

#pragma once

class IndexDatabase;
typedef struct sqlite3 sqlite3; // as SQLite names it

/// The SQLite connection under db's Qt SQL connection, or null when db is no SQLite index.
sqlite3 *SqliteHandle(const IndexDatabase &db);

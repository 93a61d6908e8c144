#pragma once

class IndexDatabase;
typedef struct pg_conn PGconn; // as libpq names it

/// The libpq connection under db's Qt SQL connection, or null when db is no PostgreSQL index.
PGconn *PostgreSqlHandle(const IndexDatabase &db);

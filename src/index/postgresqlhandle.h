#pragma once

#include "index/indexresult.h"

#include <QByteArray>
#include <QString>

#include <memory>

class IndexDatabase;
struct LibPqFunctions;
typedef struct pg_conn PGconn; // as libpq names it

/// The libpq connection under a PostgreSQL index's Qt SQL connection, with the libpq functions
/// that work on it, looked up when a job first needs them. They are used only when they are the
/// functions of the libpq Qt's driver called to make the connection (see CheckDriverLibrary).
class PostgreSqlHandle {
public:
    /// libpq is opened by libraryFile, or by the file the program was built with when it is "".
    explicit PostgreSqlHandle(const IndexDatabase &db, const QByteArray &libraryFile = {});
    ~PostgreSqlHandle();
    PostgreSqlHandle(const PostgreSqlHandle &) = delete;
    PostgreSqlHandle &operator=(const PostgreSqlHandle &) = delete;

    /// Null when db is no open PostgreSQL index, libpq cannot be loaded or is not the driver's;
    /// failure() says why.
    PGconn *connection() const { return m_connection; }
    /// libpq's functions; valid while connection() is not null.
    const LibPqFunctions &functions() const { return *m_functions; }
    const IndexResult &failure() const { return m_failure; }
    const QString &errorText() const { return m_failure.message; }

private:
    PGconn *m_connection = nullptr;
    std::unique_ptr<const LibPqFunctions> m_functions;
    IndexResult m_failure;
};

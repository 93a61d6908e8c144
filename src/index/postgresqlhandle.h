#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class IndexDatabase;
struct LibPqFunctions;
typedef struct pg_conn PGconn; // as libpq names it

/// The libpq connection under a PostgreSQL index's Qt SQL connection, with the libpq functions
/// that work on it, looked up when a job first needs them.
class PostgreSqlHandle {
public:
    /// libpq is opened by libraryFile, or by the file the program was built with when it is "".
    explicit PostgreSqlHandle(const IndexDatabase &db, const QByteArray &libraryFile = {});
    ~PostgreSqlHandle();
    PostgreSqlHandle(const PostgreSqlHandle &) = delete;
    PostgreSqlHandle &operator=(const PostgreSqlHandle &) = delete;

    /// Null when db is no open PostgreSQL index or libpq cannot be loaded; errorText() says why.
    PGconn *connection() const { return m_connection; }
    /// libpq's functions; valid while connection() is not null.
    const LibPqFunctions &functions() const { return *m_functions; }
    const QString &errorText() const { return m_errorText; }

private:
    PGconn *m_connection = nullptr;
    std::unique_ptr<const LibPqFunctions> m_functions;
    QString m_errorText;
};

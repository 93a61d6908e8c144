/*
 * Takes the raw libpq connection out of a Qt SQL connection and pairs it with functions to call on
 * it. Both members are set only after the handle, the library and the comparison with the driver's
 * have all succeeded, so a failure leaves the connection null.
 */
#include "index/postgresqlhandle.h"

#include "index/driverlibrary.h"
#include "index/indexdatabase.h"
#include "index/libpqfunctions.h"

#include <QSqlDriver>
#include <QVariant>

namespace {

// The connection the driver holds, or null; the driver names the type by libpq's struct.
PGconn *DriverConnection(const IndexDatabase &db)
{
    const QVariant handle = db.connection().driver()->handle();
    // The cast below trusts this type name: constData() points to the stored pointer, hence the
    // second level.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

PostgreSqlHandle::PostgreSqlHandle(const IndexDatabase &db, const QByteArray &libraryFile)
{
    PGconn *const connection = DriverConnection(db);
    if (connection == nullptr) {
        m_failure = IndexResult::failure(
            IndexResult::Failed, QStringLiteral("the PostgreSQL driver gave no connection handle"));
        return;
    }
    auto functions = std::make_unique<const LibPqFunctions>(
        libraryFile.isEmpty() ? QByteArrayLiteral(MELKRADO_LIBPQ_LIBRARY) : libraryFile);
    if (!functions->library.isLoaded()) {
        m_failure = IndexResult::failure(IndexResult::Failed, functions->library.errorText());
        return;
    }
    // PQexec stands for the whole table, as the other functions are looked up in the same library.
    m_failure = CheckDriverLibrary(db.connection(), "PQexec",
        reinterpret_cast<const void *>(functions->PQexec), db.location().description());
    if (!m_failure.ok())
        return;
    m_connection = connection;
    m_functions = std::move(functions);
}

// Defined here because unique_ptr needs the complete LibPqFunctions to delete it.
PostgreSqlHandle::~PostgreSqlHandle() = default;

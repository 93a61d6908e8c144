#include "index/postgresqlhandle.h"

#include "index/indexdatabase.h"

#include <QSqlDriver>
#include <QVariant>

PGconn *PostgreSqlHandle(const IndexDatabase &db)
{
    const QVariant handle = db.connection().driver()->handle();
    // The driver names the type by libpq's struct, which PGconn stands for.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

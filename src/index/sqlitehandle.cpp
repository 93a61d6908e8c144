#include "index/sqlitehandle.h"

#include "index/indexdatabase.h"

#include <QSqlDriver>
#include <QVariant>

sqlite3 *SqliteHandle(const IndexDatabase &db)
{
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

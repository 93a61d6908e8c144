#include "index/indexmark.h"

#include "index/indexdatabase.h"
#include "index/indexschema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

IndexResult ReadNumber(IndexDatabase &db, const QString &statement, qint64 *value)
{
    QSqlQuery q = db.query();
    if (!q.exec(statement))
        return db.failure(statement, q.lastError());
    *value = q.next() ? q.value(0).toLongLong() : 0;
    return {};
}

IndexResult ReadSqliteMark(IndexDatabase &db, IndexMark *mark)
{
    qint64 id = 0;
    qint64 version = 0;
    qint64 pages = 0;
    IndexResult result = ReadNumber(db, QStringLiteral("PRAGMA application_id"), &id);
    if (result.ok())
        result = ReadNumber(db, QStringLiteral("PRAGMA user_version"), &version);
    if (result.ok())
        result = ReadNumber(db, QStringLiteral("PRAGMA page_count"), &pages);
    if (id == kIndexApplicationId)
        *mark = { IndexMark::Ours, int(version) };
    else
        *mark = { pages == 0 ? IndexMark::Empty : IndexMark::Foreign, 0 };
    return result;
}

// Without index_schema, a database is taken as empty only when its schema holds no relation at
// all: tables of an earlier version or of another program are never built over.
IndexResult ReadPostgreSqlMark(IndexDatabase &db, IndexMark *mark)
{
    QSqlQuery q = db.query();
    if (!q.exec(QStringLiteral("SELECT to_regclass('index_schema') IS NOT NULL")) || !q.next())
        return db.failure(QStringLiteral("read the catalogue"), q.lastError());
    if (q.value(0).toBool()) {
        if (!q.exec(QStringLiteral("SELECT mark, version FROM index_schema")))
            return db.failure(QStringLiteral("read the mark"), q.lastError());
        const bool ours = q.next() && q.value(0).toString() == kIndexMark;
        *mark = { ours ? IndexMark::Ours : IndexMark::Foreign, ours ? q.value(1).toInt() : 0 };
        return {};
    }
    if (!q.exec(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid ="
                               " c.relnamespace WHERE n.nspname = current_schema() AND c.relkind"
                               " IN ('r', 'p', 'v', 'm', 'f') LIMIT 1")))
        return db.failure(QStringLiteral("read the catalogue"), q.lastError());
    *mark = { q.next() ? IndexMark::Foreign : IndexMark::Empty, 0 };
    return {};
}

} // namespace

IndexResult ReadIndexMark(IndexDatabase &db, IndexMark *mark)
{
    return db.isPostgreSql() ? ReadPostgreSqlMark(db, mark) : ReadSqliteMark(db, mark);
}

IndexResult WriteIndexMark(IndexDatabase &db, int version)
{
    const QStringList statements = db.isPostgreSql()
        ? QStringList { QStringLiteral("CREATE TABLE IF NOT EXISTS index_schema ("
                                       "mark TEXT NOT NULL, version INTEGER NOT NULL)"),
              QStringLiteral("DELETE FROM index_schema"),
              QStringLiteral("INSERT INTO index_schema (mark, version) VALUES ('%1', %2)")
                  .arg(kIndexMark)
                  .arg(version) }
        : QStringList { QStringLiteral("PRAGMA application_id = %1").arg(kIndexApplicationId),
              QStringLiteral("PRAGMA user_version = %1").arg(version) };
    for (const QString &statement : statements) {
        const IndexResult result = db.exec(statement);
        if (!result.ok())
            return result;
    }
    return {};
}

int OldestUpgradableVersion()
{
    const std::vector<SchemaStep> steps = IndexSchemaSteps();
    return steps.empty() ? kIndexSchemaVersion : steps.front().from;
}

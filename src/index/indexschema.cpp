#include "index/indexschema.h"

namespace {

struct SecondaryIndex {
    const char *name;
    const char *definition;
};

// One per searched field (an empty field is stored as NULL), plus two partial indexes that stay
// tiny: recordings that may still grow, and recordings too large to make a record.
const SecondaryIndex kSecondaryIndexes[] = {
    { "recordings_by_call_time", "recordings (call_time)" },
    { "recordings_by_channel", "recordings (channel)" },
    { "recordings_by_user", "recordings (user_number)" },
    { "recordings_by_extension", "recordings (extension)" },
    { "recordings_by_trunk", "recordings (trunk)" },
    { "recordings_by_type", "recordings (file_type)" },
    { "recordings_growing", "recordings (folder_id) WHERE may_grow = 1" },
    { "recordings_oversized", "recordings (folder_id) WHERE size > %1" },
};

} // namespace

QStringList IndexTableStatements(bool postgreSql)
{
    const QString bytes = postgreSql ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    const QString withoutRowId = postgreSql ? QString() : QStringLiteral(" WITHOUT ROWID");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS index_info ("
                       "name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS folders ("
                       "id BIGINT PRIMARY KEY, root_id BIGINT NOT NULL, parent_id BIGINT,"
                       " position INTEGER NOT NULL, walk_rank BIGINT NOT NULL,"
                       " path %1 NOT NULL, device BIGINT NOT NULL, inode BIGINT NOT NULL,"
                       " mtime_ns BIGINT NOT NULL, ctime_ns BIGINT NOT NULL)")
            .arg(bytes),
        QStringLiteral(
            "CREATE UNIQUE INDEX IF NOT EXISTS folders_by_path ON folders (path, root_id)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS folders_by_rank ON folders (root_id, walk_rank)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS recordings ("
                       "folder_id BIGINT NOT NULL, position INTEGER NOT NULL, name %1 NOT NULL,"
                       " size BIGINT NOT NULL, may_grow SMALLINT NOT NULL, call_time BIGINT,"
                       " channel TEXT, user_number TEXT, extension TEXT, trunk TEXT, dial TEXT,"
                       " file_type TEXT, PRIMARY KEY (folder_id, position))%2")
            .arg(bytes, withoutRowId),
    };
}

QStringList SecondaryIndexStatements()
{
    QStringList statements;
    for (const SecondaryIndex &index : kSecondaryIndexes) {
        const QString definition = QString::fromLatin1(index.definition);
        statements.append(
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2")
                .arg(QLatin1String(index.name),
                    definition.contains(u'%') ? definition.arg(kLargestSafeSize) : definition));
    }
    return statements;
}

QStringList DropSecondaryIndexStatements()
{
    QStringList statements;
    for (const SecondaryIndex &index : kSecondaryIndexes)
        statements.append(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index.name)));
    return statements;
}

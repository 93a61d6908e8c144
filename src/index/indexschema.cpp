#include "index/indexschema.h"

#include "index/indexdatabase.h"

namespace {

// A folder is found by its parent and its own name; roots have no parent.
const QString kFoldersByName = QStringLiteral(
    "CREATE UNIQUE INDEX IF NOT EXISTS folders_by_name ON folders (parent_id, name)");

// Version 6 keeps each folder's own name instead of its whole path, so that a deep tree costs
// the index as many names as it has folders, not its depth squared. A root keeps its path.
IndexResult StoreFolderNames(IndexDatabase &db)
{
    const QStringList statements = {
        QStringLiteral("ALTER TABLE folders ADD COLUMN name %1 NOT NULL DEFAULT %2")
            .arg(db.isPostgreSql() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"),
                db.isPostgreSql() ? QStringLiteral("''::bytea") : QStringLiteral("x''")),
        QStringLiteral("UPDATE folders SET name = path WHERE parent_id IS NULL"),
        QStringLiteral("UPDATE folders SET name = substr(folders.path, length(p.path) + 1,"
                       " length(folders.path) - length(p.path) - 1) FROM folders p"
                       " WHERE p.id = folders.parent_id"),
        QStringLiteral("DROP INDEX IF EXISTS folders_by_path"),
        QStringLiteral("ALTER TABLE folders DROP COLUMN path"),
        kFoldersByName,
    };
    for (const QString &statement : statements) {
        const IndexResult result = db.exec(statement);
        if (!result.ok())
            return result;
    }
    return {};
}

struct SecondaryIndex {
    const char *name;
    const char *definition;
    bool kept; // holds so few rows that keeping it up while a first build loads costs nothing
};

// The searched fields whose values narrow a search to a small part of an archive: call time,
// channel and user; extension and trunk repeat the user and take a handful of values, so a scan
// narrows them as well as an index and costs no bytes. Plus two partial indexes that stay tiny:
// recordings that may still grow, and recordings that report an error instead of making a
// record (too large, or their size could not be read). The dialled number's index for
// substrings differs between the dialects and is made separately.
const SecondaryIndex kSecondaryIndexes[] = {
    { "recordings_by_call_time", "recordings (call_time)", false },
    { "recordings_by_channel", "recordings (channel)", false },
    { "recordings_by_user", "recordings (user_number)", false },
    { "recordings_growing", "recordings (folder_id) WHERE may_grow = 1", true },
    { "recordings_oversized", "recordings (folder_id) WHERE %1", true },
};

// Indexes of earlier layouts, dropped with the others before a first build.
const char *const kFormerIndexes[]
    = { "recordings_by_extension", "recordings_by_trunk", "recordings_by_type" };

} // namespace

QStringList IndexTableStatements(bool postgreSql)
{
    const QString bytes = postgreSql ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // SQLite's INTEGER key is the rowid, which its plans know to be unique and ordered.
    const QString integerKey = postgreSql ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS index_info ("
                       "name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS folders ("
                       "id %2 PRIMARY KEY, root_id BIGINT NOT NULL, parent_id BIGINT,"
                       " position INTEGER NOT NULL, walk_rank BIGINT NOT NULL,"
                       " device BIGINT NOT NULL, inode BIGINT NOT NULL,"
                       " mtime_ns BIGINT NOT NULL, ctime_ns BIGINT NOT NULL,"
                       " list_error INTEGER NOT NULL DEFAULT 0,"
                       " first_recording BIGINT NOT NULL DEFAULT 0,"
                       " end_recording BIGINT NOT NULL DEFAULT 0, name %1 NOT NULL)")
            .arg(bytes, integerKey),
        kFoldersByName,
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS folders_by_rank ON folders (root_id, walk_rank)"),
        // A folder's recordings hold the ids from its first_recording up to its end_recording,
        // in listing order; SQLite's rowid is the id, so a folder's rows lie together. Fixed
        // widths come first, so that a server row needs no padding between its columns.
        QStringLiteral("CREATE TABLE IF NOT EXISTS recordings ("
                       "id %1 PRIMARY KEY, folder_id BIGINT NOT NULL, size BIGINT NOT NULL,"
                       " call_time BIGINT, may_grow SMALLINT NOT NULL, name %2 NOT NULL,"
                       " channel TEXT, user_number TEXT, extension TEXT, trunk TEXT, dial TEXT)")
            .arg(integerKey, bytes),
        postgreSql
            // Without the trigram extension (or the right to add it) the number is searched by
            // reading every row, which is slower but finds the same rows.
            ? QStringLiteral("DO $$ BEGIN CREATE EXTENSION IF NOT EXISTS pg_trgm;"
                             " EXCEPTION WHEN OTHERS THEN NULL; END $$")
            // Only the trigrams' row ids are kept, so a search lists candidates to be checked.
            : QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS recording_dials USING fts5(dial,"
                             " tokenize = 'trigram case_sensitive 1', content = '',"
                             " detail = 'none', columnsize = 0)"),
    };
}

QStringList SecondaryIndexStatements(bool postgreSql)
{
    // SQLite keeps the dialled number's trigrams in recording_dials.
    QStringList statements;
    if (postgreSql) {
        statements.append(QStringLiteral(
            "DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm') THEN"
            " CREATE INDEX IF NOT EXISTS recordings_by_dial ON recordings USING gin"
            " (dial gin_trgm_ops); END IF; END $$"));
    }
    for (const SecondaryIndex &index : kSecondaryIndexes) {
        const QString definition = QString::fromLatin1(index.definition);
        statements.append(
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2")
                .arg(QLatin1String(index.name),
                    definition.contains(u'%') ? definition.arg(kErrorSizes) : definition));
    }
    return statements;
}

QStringList DropSecondaryIndexStatements()
{
    QStringList statements = { QStringLiteral("DROP INDEX IF EXISTS recordings_by_dial") };
    for (const SecondaryIndex &index : kSecondaryIndexes) {
        if (!index.kept) {
            statements.append(
                QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index.name)));
        }
    }
    for (const char *name : kFormerIndexes)
        statements.append(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(name)));
    return statements;
}

std::vector<SchemaStep> IndexSchemaSteps()
{
    // Version 5 is the first that carries the mark; older files are refused as not ours.
    return { { 5, StoreFolderNames } };
}

#include "index/indexdatabase.h"

#include "index/indexschema.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Any number will do as long as every indexer of every client uses the same one.
constexpr qint64 kWriterLockKey = 0x6d656c6b726164;

// SQLite's result codes for a damaged file and for a file that is no database at all.
const QString kSqliteCorrupt = QStringLiteral("11");
const QString kSqliteNotADatabase = QStringLiteral("26");
const QString kSqliteBusy = QStringLiteral("5");
// PostgreSQL's code for a lock wait that ran out.
const QString kPostgreSqlLockTimeout = QStringLiteral("55P03");

// SQLite's page cache: a search reads most pages once, and every page of a cache is fresh
// memory, whose first use costs a page fault (on a virtual machine more than reading the page
// again), so a search keeps a small cache whose pages are used over and over; a write holds what
// it writes until it can write whole runs of pages. While the indexes of a first build are made,
// the sorter sorts an index's keys in runs of the cache's size, and merging runs that fit the
// processor's caches costs less than sorting a million keys in one run.
constexpr int kReadCacheKib = 128;
constexpr int kWriteCacheKib = 16384;
constexpr int kIndexSortRunKib = 8192;

QString NextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("melkrado-index-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

IndexDatabase::IndexDatabase(const IndexLocation &location)
    : m_location(location)
    , m_name(NextConnectionName())
{
}

IndexDatabase::~IndexDatabase()
{
    if (m_inWrite)
        rollback();
    closeConnection();
}

void IndexDatabase::closeConnection()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

IndexResult IndexDatabase::open()
{
    IndexResult result = openConnection();
    if (result.ok())
        result = makeSchema();
    if (result.code == IndexResult::Damaged)
        return rebuild(result.message);
    return result;
}

IndexResult IndexDatabase::rebuild(const QString &why)
{
    if (isPostgreSql())
        return IndexResult::failure(IndexResult::Failed, why);
    m_damage = IndexResult::described(
        IndexResult::Damaged, AddedText::IndexRebuilt, { m_location.filePath, why });
    closeConnection();
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        QFile::remove(m_location.filePath + QLatin1String(suffix));
    const IndexResult result = openConnection();
    return result.ok() ? makeSchema() : result;
}

// The file is made here, not by SQLite, so that it is the owner's alone from the first byte;
// SQLite gives its journal files the same mode.
IndexResult IndexDatabase::prepareFile()
{
    const QString &path = m_location.filePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const int error = errno;
    if (error == EEXIST)
        return {};
    return IndexResult::described(
        IndexResult::CannotOpen, AddedText::IndexNotCreated, { path, qt_error_string(error) });
}

IndexResult IndexDatabase::openConnection()
{
    if (!isPostgreSql()) {
        const IndexResult prepared = prepareFile();
        if (!prepared.ok())
            return prepared;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(
        isPostgreSql() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
    if (isPostgreSql()) {
        db.setHostName(m_location.hostName);
        if (m_location.port >= 0)
            db.setPort(m_location.port);
        db.setDatabaseName(m_location.databaseName);
        db.setUserName(m_location.userName);
        db.setPassword(m_location.password);
        db.setConnectOptions(m_location.connectOptions);
    } else {
        db.setDatabaseName(m_location.filePath);
    }
    if (!db.open()) {
        return IndexResult::described(IndexResult::CannotOpen, AddedText::IndexNotOpened,
            { m_location.description(), db.lastError().text() });
    }
    if (isPostgreSql()) {
        // Compiling a plan to machine code costs more than any of the index's queries runs;
        // the server misjudges a join on ranges of ids as huge and would do it for each.
        return exec(QStringLiteral("SET client_min_messages = warning; SET jit = off"));
    }
    // A write-ahead log lets searches read while an indexer writes, and with NORMAL syncing a
    // crash or a power cut loses at most the last refresh, never the file's soundness. The log
    // is cut back after each checkpoint, so a first build does not leave its size behind.
    for (const QString &pragma : { QStringLiteral("PRAGMA journal_mode = WAL"),
             QStringLiteral("PRAGMA synchronous = NORMAL"),
             QStringLiteral("PRAGMA journal_size_limit = 16777216"),
             QStringLiteral("PRAGMA cache_size = -%1").arg(kReadCacheKib),
             QStringLiteral("PRAGMA busy_timeout = %1").arg(m_lockWaitMs) }) {
        const IndexResult result = exec(pragma);
        if (!result.ok())
            return result;
    }
    return {};
}

// Makes the tables under the writer lock, so that two first indexers do not both make them.
IndexResult IndexDatabase::makeSchema()
{
    // Searches open the index while an indexer holds the writer lock; they need not wait for it.
    int version = 0;
    IndexResult result = readSchemaVersion(&version);
    if (!result.ok() || version == kIndexSchemaVersion)
        return result;
    result = beginWrite();
    if (!result.ok())
        return result;
    result = readSchemaVersion(&version);
    if (result.ok() && version != 0 && version != kIndexSchemaVersion) {
        for (const char *table : { "recording_dials", "recordings", "folders", "index_info" })
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    }
    if (!result.ok()) {
        rollback();
        return result;
    }
    if (version != kIndexSchemaVersion) {
        QStringList statements
            = IndexTableStatements(isPostgreSql()) + SecondaryIndexStatements(isPostgreSql());
        statements.append(QStringLiteral("INSERT INTO index_info (name, value) VALUES "
                                         "('schema', '%1')")
                              .arg(kIndexSchemaVersion));
        for (const QString &statement : statements) {
            result = exec(statement);
            if (!result.ok()) {
                rollback();
                return result;
            }
        }
    }
    return commit();
}

// 0 when the tables are not there yet; asked of the catalogue, since a failed statement would
// end a PostgreSQL transaction.
IndexResult IndexDatabase::readSchemaVersion(int *version)
{
    QSqlQuery q = query();
    const QString exists = isPostgreSql()
        ? QStringLiteral("SELECT 1 WHERE to_regclass('index_info') IS NOT NULL")
        : QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'index_info'");
    if (!q.exec(exists))
        return failure(QStringLiteral("read the catalogue"), q.lastError());
    if (!q.next())
        return {};
    if (!q.exec(QStringLiteral("SELECT value FROM index_info WHERE name = 'schema'")))
        return failure(QStringLiteral("read the version"), q.lastError());
    *version = q.next() ? q.value(0).toInt() : -1;
    return {};
}

IndexResult IndexDatabase::beginWrite()
{
    if (isPostgreSql()) {
        IndexResult result = exec(QStringLiteral("BEGIN"));
        if (result.ok())
            result = exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(m_lockWaitMs));
        if (result.ok())
            result = exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriterLockKey));
        if (!result.ok())
            exec(QStringLiteral("ROLLBACK"));
        m_inWrite = result.ok();
        return result;
    }
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_lockWaitMs));
    exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kWriteCacheKib));
    const IndexResult result = exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inWrite = result.ok();
    return result;
}

IndexResult IndexDatabase::sortInSmallRuns(bool small)
{
    if (isPostgreSql())
        return {};
    return exec(
        QStringLiteral("PRAGMA cache_size = -%1").arg(small ? kIndexSortRunKib : kWriteCacheKib));
}

IndexResult IndexDatabase::beginRead()
{
    return exec(isPostgreSql() ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                               : QStringLiteral("BEGIN DEFERRED"));
}

IndexResult IndexDatabase::commit()
{
    const IndexResult result = exec(QStringLiteral("COMMIT"));
    endWrite();
    return result;
}

void IndexDatabase::rollback()
{
    exec(QStringLiteral("ROLLBACK"));
    endWrite();
}

void IndexDatabase::endWrite()
{
    if (m_inWrite && !isPostgreSql())
        exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kReadCacheKib));
    m_inWrite = false;
}

IndexResult IndexDatabase::exec(const QString &statement)
{
    QSqlQuery q = query();
    if (q.exec(statement))
        return {};
    return failure(statement.section(u' ', 0, 2), q.lastError());
}

IndexResult IndexDatabase::failure(const QString &what, const QSqlError &error) const
{
    const QString code = error.nativeErrorCode();
    if (!isPostgreSql() && (code == kSqliteCorrupt || code == kSqliteNotADatabase))
        return IndexResult::failure(IndexResult::Damaged, error.text());
    if (code == (isPostgreSql() ? kPostgreSqlLockTimeout : kSqliteBusy)) {
        return IndexResult::described(
            IndexResult::Busy, AddedText::IndexBusy, { m_location.description() });
    }
    return IndexResult::described(IndexResult::Failed, AddedText::IndexStepFailed,
        { m_location.description(), what, error.text() });
}

QSqlQuery IndexDatabase::query() const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    return q;
}

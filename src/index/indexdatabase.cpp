#include "index/indexdatabase.h"

#include "index/indexmark.h"
#include "index/postgresqlconnect.h"
#include "index/postgresqlhandle.h"
#include "index/sqlitehandle.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <mutex>

namespace {

// A process's locks on a file are the process's, whatever thread took them: one per process.
std::mutex &SqliteOpening()
{
    static std::mutex opening;
    return opening;
}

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

// The address's connect_timeout wins, then libpq's PGCONNECT_TIMEOUT, then the program's.
int ConnectSeconds(const IndexLocation &location, const IndexWaits &waits)
{
    QString given = location.keyword(QStringLiteral("connect_timeout"));
    if (given.isNull())
        given = QString::fromLocal8Bit(qgetenv("PGCONNECT_TIMEOUT"));
    bool ok = false;
    const int seconds = given.trimmed().toInt(&ok);
    return ok ? std::max(seconds, 0) : waits.connectSeconds;
}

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
    m_cancel.unwatch();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void IndexDatabase::setWaits(const IndexWaits &waits)
{
    m_waits = waits;
    m_cancel.setLockWait(waits.lockWaitMs);
}

void IndexDatabase::setLockWait(int milliseconds)
{
    m_waits.lockWaitMs = milliseconds;
    m_cancel.setLockWait(milliseconds);
}

IndexResult IndexDatabase::open(Access access)
{
    m_access = access;
    IndexResult result = openConnection();
    if (result.ok())
        result = checkSchema();
    if (result.code == IndexResult::Damaged)
        return rebuild(result.message);
    return result;
}

IndexResult IndexDatabase::rebuild(const QString &why)
{
    if (isPostgreSql() || m_access < Access::Index) {
        return IndexResult::described(
            IndexResult::Damaged, AddedText::IndexDamaged, { m_location.filePath, why });
    }
    closeConnection();
    QString aside;
    const IndexResult moved = MoveDamagedIndexAside(m_location.filePath, &aside);
    if (!moved.ok())
        return moved;
    m_damage = IndexResult::described(
        IndexResult::Damaged, AddedText::IndexRebuilt, { m_location.filePath, why, aside });
    IndexResult result = openConnection();
    return result.ok() ? checkSchema() : result;
}

IndexResult IndexDatabase::checkFile()
{
    const IndexResult result
        = CheckIndexFile(m_location.filePath, m_access != Access::Read, &m_fileState);
    // A reader never makes the file; an empty one has no index to read yet.
    if (result.ok() && m_fileState == IndexFileState::New && m_access == Access::Read) {
        return IndexResult::described(
            IndexResult::NotIndexed, AddedText::IndexNotBuilt, { m_location.filePath });
    }
    return result;
}

IndexResult IndexDatabase::openConnection()
{
    if (isPostgreSql())
        return openPostgreSql();
    // A check that reads the file closes its descriptor, which would end the locks of another
    // thread's connection opened meanwhile; so a check and its open are made one at a time.
    std::unique_lock<std::mutex> opening(SqliteOpening());
    const IndexResult checked = checkFile();
    if (!checked.ok())
        return checked;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_location.filePath);
    if (m_access == Access::Read)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    const bool opened = db.open();
    opening.unlock();
    if (!opened) {
        return IndexResult::described(IndexResult::CannotOpen, AddedText::IndexNotOpened,
            { m_location.description(), db.lastError().text() });
    }
    // The raw handle is worked on by the program's own calls, from the watch on.
    const IndexResult sameLibrary = CheckSqliteLibrary(*this);
    if (!sameLibrary.ok())
        return sameLibrary;
    m_cancel.watch(*this, m_waits.stopRequested);
    return preparePragmas();
}

IndexResult IndexDatabase::preparePragmas()
{
    QStringList pragmas;
    // The mark goes into a new file before anything else, outside the write-ahead log, so that
    // another program that looks at the file's first bytes finds it at once.
    if (m_fileState == IndexFileState::New && m_access != Access::Read)
        pragmas.append(QStringLiteral("PRAGMA application_id = %1").arg(kIndexApplicationId));
    // A write-ahead log lets searches read while an indexer writes, and with NORMAL syncing a
    // crash or a power cut loses at most the last refresh, never the file's soundness. The log
    // is cut back after each checkpoint, so a first build does not leave its size behind.
    if (m_access != Access::Read)
        pragmas.append(QStringLiteral("PRAGMA journal_mode = WAL"));
    pragmas += { QStringLiteral("PRAGMA synchronous = NORMAL"),
        QStringLiteral("PRAGMA journal_size_limit = 16777216"),
        QStringLiteral("PRAGMA cache_size = -%1").arg(kReadCacheKib) };
    for (const QString &pragma : pragmas) {
        const IndexResult result = exec(pragma);
        if (!result.ok())
            return result;
    }
    return {};
}

IndexResult IndexDatabase::openPostgreSql()
{
    const int connectSeconds = ConnectSeconds(m_location, m_waits);
    QString options = m_location.driverOptions();
    if (connectSeconds > 0 && m_location.keyword(QStringLiteral("connect_timeout")).isNull())
        options += QStringLiteral(";connect_timeout=%1").arg(connectSeconds);
    const IndexLocation location = m_location;
    const auto configure = [location, options](QSqlDatabase &db) {
        db.setHostName(location.keyword(QStringLiteral("host")));
        db.setDatabaseName(location.keyword(QStringLiteral("dbname")));
        db.setUserName(location.keyword(QStringLiteral("user")));
        db.setPassword(location.keyword(QStringLiteral("password")));
        db.setConnectOptions(options);
    };
    // libpq's limit holds for each of the server's addresses, and not for the driver's first
    // statements.
    const int hosts = int(m_location.keyword(QStringLiteral("host")).count(u',')) + 1;
    const int giveUpMs = connectSeconds > 0 ? (std::max(connectSeconds, 2) * hosts + 2) * 1000 : 0;
    QString reason;
    const PostgreSqlConnectOutcome outcome
        = OpenPostgreSql(m_name, configure, m_waits.stopRequested, giveUpMs, &reason);
    if (outcome == PostgreSqlConnectOutcome::Stopped
        || outcome == PostgreSqlConnectOutcome::GaveUp) {
        m_name = NextConnectionName(); // the abandoned connection is no longer ours
        reason = outcome == PostgreSqlConnectOutcome::Stopped
            ? QStringLiteral("stopped while the server did not answer")
            : QStringLiteral("the server did not answer within %1 seconds").arg(giveUpMs / 1000);
    }
    if (outcome != PostgreSqlConnectOutcome::Opened) {
        return IndexResult::described(IndexResult::CannotOpen, AddedText::IndexNotOpened,
            { m_location.description(), reason });
    }
    // The raw handle is worked on by the program's own calls, from the watch on.
    const IndexResult sameLibrary = PostgreSqlHandle(*this).failure();
    if (!sameLibrary.ok())
        return sameLibrary;
    m_cancel.watch(*this, m_waits.stopRequested);
    // Compiling a plan to machine code costs more than any of the index's queries runs; the
    // server misjudges a join on ranges of ids as huge and would do it for each. A server (14 and
    // later) that checks the connection notices one shut at a stop and ends its statement.
    QString settings
        = QStringLiteral("SET client_min_messages = warning; SET jit = off; SELECT set_config("
                         "'client_connection_check_interval', '1000', false) WHERE "
                         "current_setting('server_version_num')::int >= 140000");
    if (m_location.serverSetting(QStringLiteral("statement_timeout")).isNull())
        settings += QStringLiteral("; SET statement_timeout = %1").arg(m_waits.statementMs);
    // A reader's session refuses every write, whatever a statement asks.
    if (m_access == Access::Read)
        settings += QStringLiteral("; SET default_transaction_read_only = on");
    return exec(settings);
}

// Searches open the index while an indexer holds the writer lock; they need not wait for it
// unless there is no index yet.
IndexResult IndexDatabase::checkSchema()
{
    IndexMark mark;
    IndexResult result = ReadIndexMark(*this, &mark);
    if (result.ok() && mark.unbuilt()) {
        if (m_access == Access::Read) {
            return IndexResult::described(
                IndexResult::NotIndexed, AddedText::IndexNotBuilt, { m_location.description() });
        }
        result = makeSchema(&mark);
    }
    return result.ok() ? acceptVersion(mark) : result;
}

// Makes the tables and the mark under the writer lock, so that two first indexers do not both
// make them; what another made meanwhile is read again and judged as it is.
IndexResult IndexDatabase::makeSchema(IndexMark *mark)
{
    IndexResult result = beginWrite();
    if (result.ok())
        result = ReadIndexMark(*this, mark);
    if (!result.ok() || !mark->unbuilt()) {
        rollback();
        return result;
    }
    const QStringList statements
        = IndexTableStatements(isPostgreSql()) + SecondaryIndexStatements(isPostgreSql());
    for (const QString &statement : statements) {
        if (result.ok())
            result = exec(statement);
    }
    if (result.ok())
        result = WriteIndexMark(*this, kIndexSchemaVersion);
    if (!result.ok()) {
        rollback();
        return result;
    }
    *mark = { IndexMark::Ours, kIndexSchemaVersion };
    return commit();
}

IndexResult IndexDatabase::acceptVersion(const IndexMark &mark)
{
    const QString where = m_location.description();
    if (mark.state == IndexMark::Foreign)
        return IndexResult::described(IndexResult::Refused, AddedText::IndexNotOurs, { where });
    if (mark.version == kIndexSchemaVersion)
        return {};
    const QStringList versions
        = { where, QString::number(mark.version), QString::number(kIndexSchemaVersion) };
    if (mark.version > kIndexSchemaVersion || mark.version < OldestUpgradableVersion())
        return IndexResult::described(
            IndexResult::Refused, AddedText::IndexUnknownLayout, versions);
    if (m_access != Access::Upgrade)
        return IndexResult::described(IndexResult::Refused, AddedText::IndexOlderLayout, versions);
    return upgrade(IndexSchemaSteps(), kIndexSchemaVersion);
}

IndexResult IndexDatabase::upgrade(const std::vector<SchemaStep> &steps, int target)
{
    IndexMark mark;
    IndexResult result = beginWrite();
    if (result.ok())
        result = ReadIndexMark(*this, &mark);
    int version = mark.version;
    for (const SchemaStep &step : steps) {
        if (result.ok() && step.from == version && version < target) {
            result = step.apply(*this);
            ++version;
        }
    }
    if (result.ok() && (mark.state != IndexMark::Ours || version != target)) {
        result = IndexResult::described(IndexResult::Refused, AddedText::IndexUnknownLayout,
            { m_location.description(), QString::number(mark.version), QString::number(target) });
    }
    if (result.ok() && version != mark.version)
        result = WriteIndexMark(*this, version);
    if (!result.ok()) {
        rollback();
        return result;
    }
    return commit();
}

IndexResult IndexDatabase::beginWrite()
{
    if (isPostgreSql()) {
        // A write's statements take as long as the data needs; only the lock wait is limited.
        QString statement = QStringLiteral("BEGIN");
        if (m_location.serverSetting(QStringLiteral("lock_timeout")).isNull())
            statement += QStringLiteral("; SET LOCAL lock_timeout = %1").arg(m_waits.lockWaitMs);
        if (m_location.serverSetting(QStringLiteral("statement_timeout")).isNull())
            statement += QStringLiteral("; SET LOCAL statement_timeout = 0");
        IndexResult result = exec(statement);
        if (result.ok())
            result = exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriterLockKey));
        if (!result.ok())
            exec(QStringLiteral("ROLLBACK"));
        m_inWrite = result.ok();
        return result;
    }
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
        return IndexResult::described(IndexResult::Busy, AddedText::IndexBusy,
            { m_location.description(), lockName(), lockWaitText() });
    }
    return IndexResult::described(IndexResult::Failed, AddedText::IndexStepFailed,
        { m_location.description(), what, error.text() });
}

QString IndexDatabase::lockName() const
{
    return isPostgreSql() ? QStringLiteral("pg_advisory_xact_lock(%1)").arg(kWriterLockKey)
                          : QStringLiteral("SQLite RESERVED");
}

QString IndexDatabase::lockWaitText() const
{
    const QString given
        = isPostgreSql() ? m_location.serverSetting(QStringLiteral("lock_timeout")) : QString();
    if (!given.isNull())
        return QStringLiteral("lock_timeout=") + given;
    return QStringLiteral("%1 s").arg(m_waits.lockWaitMs / 1000.0);
}

QSqlQuery IndexDatabase::query() const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    return q;
}

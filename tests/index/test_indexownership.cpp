#include "indexfixture.h"
#include "toolrun.h"

#include "index/indexmark.h"
#include "index/indexschema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace IndexFixture;
using namespace ToolRun;

namespace {

// Everything about a path that opening an index could change.
struct FileState {
    bool exists = false;
    QByteArray bytes;
    unsigned mode = 0;
    unsigned owner = 0;
    QByteArray linkTarget;
    QStringList siblings; // journals beside it

    bool operator==(const FileState &other) const
    {
        return exists == other.exists && bytes == other.bytes && mode == other.mode
            && owner == other.owner && linkTarget == other.linkTarget && siblings == other.siblings;
    }
};

FileState StateOf(const QString &path)
{
    FileState state;
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    state.exists = ::lstat(name.constData(), &info) == 0;
    if (!state.exists)
        return state;
    state.mode = info.st_mode;
    state.owner = info.st_uid;
    if (S_ISLNK(info.st_mode)) {
        state.linkTarget = QFile::encodeName(QFile::symLinkTarget(path));
    } else if (S_ISREG(info.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            state.bytes = file.readAll();
    }
    for (const char *suffix : { "-wal", "-shm", "-journal" }) {
        if (QFile::exists(path + QLatin1String(suffix)))
            state.siblings.append(QLatin1String(suffix));
    }
    return state;
}

bool WriteFile(const QString &path, const QByteArray &bytes, unsigned mode = 0600)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A plain connection, beside the program's, that sets up and inspects a database as another
// program (or another version of this one) would.
class RawDatabase {
public:
    explicit RawDatabase(const IndexLocation &location)
        : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        const bool server = location.kind == IndexLocation::PostgreSql;
        QSqlDatabase db = QSqlDatabase::addDatabase(
            server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(server ? location.keyword(QStringLiteral("dbname")) : location.filePath);
        db.setHostName(location.keyword(QStringLiteral("host")));
        db.setUserName(location.keyword(QStringLiteral("user")));
        db.setConnectOptions(location.driverOptions());
        m_open = db.open();
    }
    ~RawDatabase()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool run(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return m_open && q.exec(statement);
    }
    // The first value of a query's first row, -1 when there is none.
    qint64 number(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return m_open && q.exec(statement) && q.next() ? q.value(0).toLongLong() : -1;
    }

private:
    QString m_name;
    bool m_open = false;
};

// Marks an index as one written by a newer version of this program, in every place a version
// of the program might read it.
bool MarkAsNewer(const IndexLocation &location)
{
    RawDatabase raw(location);
    const int newer = kIndexSchemaVersion + 1;
    bool done = raw.run(QStringLiteral("DELETE FROM index_info WHERE name = 'schema'"))
        && raw.run(QStringLiteral("INSERT INTO index_info VALUES ('schema', '%1')").arg(newer));
    if (location.kind == IndexLocation::PostgreSql) {
        return done
            && raw.run(QStringLiteral("CREATE TABLE IF NOT EXISTS index_schema (mark TEXT, version "
                                      "INTEGER)"))
            && raw.run(QStringLiteral("DELETE FROM index_schema"))
            && raw.run(QStringLiteral("INSERT INTO index_schema VALUES ('%1', %2)")
                           .arg(kIndexMark)
                           .arg(newer));
    }
    return done && raw.run(QStringLiteral("PRAGMA application_id = %1").arg(kIndexApplicationId))
        && raw.run(QStringLiteral("PRAGMA user_version = %1").arg(newer));
}

QString TreeFolder(const QTemporaryDir &folder)
{
    return folder.path() + QStringLiteral("/tree");
}

} // namespace

class IndexOwnershipTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_backends.startPostgreSql(); }

    void foreignFileIsLeftAsItWas_data();
    void foreignFileIsLeftAsItWas();
    void unsafeFileIsRefused_data();
    void unsafeFileIsRefused();
    void readOnlyHomeIsTold();
    void damagedIndexIsMovedAsideByTheIndexerOnly();
    void readerChangesNoByte();
    void openingAgainKeepsTheProcesssLocks();
    void versionNotReadIsLeftAlone_data() { backendColumn(); }
    void versionNotReadIsLeftAlone();
    void unmarkedServerDatabaseIsRefused();
    void searchReadsASharedIndexAsItIs();
    void relativePathNamesOneTree();
    void upgradeRunsItsStepsInOneTransaction_data() { backendColumn(); }
    void upgradeRunsItsStepsInOneTransaction();

private:
    void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        for (const char *backend : kBackends)
            QTest::newRow(backend) << QString::fromLatin1(backend);
    }
    // The walk's rows, to which every refused index search falls back.
    static Run Walk(const QString &tree)
    {
        return Melkrado({ "search", "--path", tree, "--lang", "en" });
    }

    Backends m_backends;
};

void IndexOwnershipTest::foreignFileIsLeftAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("another program's database") << "other";
    QTest::newRow("tables like ours, no mark") << "alike";
    QTest::newRow("our index with its first page overwritten") << "overwritten";
}

// Neither the indexer nor a search, refreshing or not, changes a byte of a file that is not
// ours, nor makes a journal beside it; searches walk and say why.
void IndexOwnershipTest::foreignFileIsLeftAsItWas()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    const QString file = folder.path() + QStringLiteral("/index.sqlite");
    IndexLocation location;
    location.filePath = file;
    if (kind == QLatin1String("text")) {
        QVERIFY(WriteFile(file, "recordings of the week\n"));
    } else if (kind == QLatin1String("overwritten")) {
        QVERIFY(Melkrado({ "index", "--path", tree, "--database", file }).exitCode == 0);
        QFile index(file);
        QVERIFY(index.open(QIODevice::ReadWrite) && index.write(QByteArray(512, 'Z')) == 512);
    } else {
        RawDatabase raw(location);
        QStringList statements = { QStringLiteral("CREATE TABLE contacts (name TEXT)"),
            QStringLiteral("INSERT INTO contacts VALUES ('someone')") };
        if (kind == QLatin1String("alike")) {
            statements = IndexTableStatements(false);
            statements.append(QStringLiteral("INSERT INTO index_info VALUES ('schema', '4')"));
        }
        for (const QString &statement : statements)
            QVERIFY2(raw.run(statement), qPrintable(statement));
    }
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0600) == 0);
    const FileState before = StateOf(file);
    QVERIFY(before.siblings.isEmpty());
    const Run indexed = Melkrado({ "index", "--path", tree, "--database", file });
    QCOMPARE(indexed.exitCode, 1);
    QVERIFY2(indexed.err.contains("is not an archive index of this program"), indexed.err);
    QVERIFY(StateOf(file) == before);
    const Run walked = Walk(tree);
    for (const QStringList &more : { QStringList(), QStringList { "--no-refresh" } }) {
        const Run searched = Melkrado(
            QStringList { "search", "--index", "--database", file, "--path", tree, "--lang", "en" }
            + more);
        QCOMPARE(searched.exitCode, 0);
        QCOMPARE(searched.out, walked.out);
        QVERIFY2(searched.err.contains("not an archive index"), searched.err);
        QVERIFY2(searched.err.contains("walks the folders instead"), searched.err);
        QVERIFY(StateOf(file) == before);
    }
}

void IndexOwnershipTest::unsafeFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("link to an empty file") << "link-empty" << QByteArray("symbolic link");
    QTest::newRow("link to an index") << "link-index" << QByteArray("symbolic link");
    QTest::newRow("empty, open to all") << "empty-0666" << QByteArray("mode 0666");
    QTest::newRow("index readable by the group") << "index-0640" << QByteArray("mode 0640");
    QTest::newRow("another user's empty file") << "nobody-empty" << QByteArray("another user");
    QTest::newRow("a folder") << "folder" << QByteArray("not a regular file");
    // SQLite reads and writes the journals it finds beside the index as they are.
    QTest::newRow("log beside an index, open to all")
        << "index-wal-0666" << QByteArray("index.sqlite-wal (mode 0666)");
    QTest::newRow("shared memory beside an index, a link")
        << "index-shm-link" << QByteArray("index.sqlite-shm is a symbolic link");
    QTest::newRow("another user's journal, no index yet")
        << "nobody-journal" << QByteArray("index.sqlite-journal belongs to another user");
    QTest::newRow("a pipe as the log") << "pipe-wal" << QByteArray("-wal is not a regular file");
}

// A file someone else made or may read is never filled with the dialled numbers.
void IndexOwnershipTest::unsafeFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, reason);
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    const QString file = folder.path() + QStringLiteral("/index.sqlite");
    const QString target = folder.path() + QStringLiteral("/target");
    const QByteArray fileName = QFile::encodeName(file);
    if (kind.endsWith(QLatin1String("index")) || kind.startsWith(QLatin1String("index-"))) {
        const QString index = kind == QLatin1String("link-index") ? target : file;
        QVERIFY(Melkrado({ "index", "--path", tree, "--database", index }).exitCode == 0);
    }
    if (kind == QLatin1String("link-empty"))
        QVERIFY(WriteFile(target, {}));
    if (kind.startsWith(QLatin1String("link")))
        QVERIFY(QFile::link(target, file));
    if (kind == QLatin1String("empty-0666"))
        QVERIFY(WriteFile(file, {}, 0666));
    if (kind == QLatin1String("index-0640"))
        QVERIFY(::chmod(fileName.constData(), 0640) == 0);
    if (kind == QLatin1String("nobody-empty")) {
        QVERIFY(WriteFile(file, {}));
        QVERIFY(::chown(fileName.constData(), 65534, 65534) == 0);
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(file));
    if (kind == QLatin1String("index-wal-0666"))
        QVERIFY(WriteFile(file + QStringLiteral("-wal"), {}, 0666));
    if (kind == QLatin1String("index-shm-link")) {
        QVERIFY(WriteFile(target, {}));
        QVERIFY(QFile::link(target, file + QStringLiteral("-shm")));
    }
    if (kind == QLatin1String("nobody-journal")) {
        QVERIFY(WriteFile(file + QStringLiteral("-journal"), {}));
        QVERIFY(
            ::chown(QFile::encodeName(file + QStringLiteral("-journal")).constData(), 65534, 65534)
            == 0);
    }
    if (kind == QLatin1String("pipe-wal"))
        QVERIFY(::mkfifo(QFile::encodeName(file + QStringLiteral("-wal")).constData(), 0600) == 0);
    const FileState before = StateOf(file);
    const FileState targetBefore = StateOf(target);
    const Run indexed = Melkrado({ "index", "--path", tree, "--database", file });
    QCOMPARE(indexed.exitCode, 1);
    QVERIFY2(indexed.err.contains(reason), indexed.err);
    const Run searched
        = Melkrado({ "search", "--index", "--database", file, "--path", tree, "--lang", "en" });
    QCOMPARE(searched.exitCode, 0);
    QVERIFY2(searched.err.contains(reason), searched.err);
    QCOMPARE(searched.out, Walk(tree).out);
    QVERIFY(StateOf(file) == before);
    QVERIFY(StateOf(target) == targetBefore);
}

// The default index in a home the user may not write: the message gives the real reason.
void IndexOwnershipTest::readOnlyHomeIsTold()
{
    QTemporaryDir folder;
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0);
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    const QString home = folder.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home)); // root's, and closed to nobody
    const Run run = Melkrado({ "index", "--path", tree }, {}, home);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("Permission denied"), run.err);
    QVERIFY2(!run.err.contains("No such file"), run.err);
}

// A search finds the damage, walks and says how to mend it, changing nothing; the indexer
// moves the file aside, keeping every byte, and builds a new one.
void IndexOwnershipTest::damagedIndexIsMovedAsideByTheIndexerOnly()
{
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    const QString file = folder.path() + QStringLiteral("/index.sqlite");
    QVERIFY(Melkrado({ "index", "--path", tree, "--database", file }).exitCode == 0);
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::ReadWrite));
    const qint64 size = damaged.size();
    QVERIFY(size > 8192);
    damaged.seek(4096); // the first page, with the mark, stays
    damaged.write(QByteArray(int(size - damaged.pos()), '\x5a'));
    damaged.close();
    const FileState before = StateOf(file);
    const Run searched
        = Melkrado({ "search", "--index", "--database", file, "--path", tree, "--lang", "en" });
    QCOMPARE(searched.exitCode, 0);
    QCOMPARE(searched.out, Walk(tree).out);
    QVERIFY2(searched.err.contains("is damaged"), searched.err);
    QVERIFY2(searched.err.contains("\"melkrado index\" moves it aside"), searched.err);
    QVERIFY(StateOf(file).bytes == before.bytes);
    QCOMPARE(QDir(folder.path()).entryList({ "index.sqlite.damaged-*" }), QStringList());

    const Run indexed = Melkrado({ "index", "--path", tree, "--database", file });
    QCOMPARE(indexed.exitCode, 0);
    QVERIFY2(indexed.err.contains("moved aside"), indexed.err);
    QVERIFY2(indexed.out.contains("recordings added: 6"), indexed.out);
    const QStringList aside = QDir(folder.path()).entryList({ "index.sqlite.damaged-*" });
    QCOMPARE(aside.size(), 1);
    QCOMPARE(StateOf(folder.path() + u'/' + aside.first()).bytes, before.bytes);
    IndexLocation location;
    location.filePath = file;
    IndexDatabase db(location);
    QVERIFY(db.open(IndexDatabase::Access::Read).ok());
    CompareWithWalk(db, tree);
}

// A search that does not refresh opens even an index with a log left by a killed indexer
// read-only: neither the file nor its log changes, and a file that is not there is not made.
void IndexOwnershipTest::readerChangesNoByte()
{
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    const QString file = folder.path() + QStringLiteral("/index.sqlite");
    const QString copy = folder.path() + QStringLiteral("/copy.sqlite");
    {
        auto db = m_backends.emptyIndex(QStringLiteral("sqlite"), folder.path());
        Refresh(*db, QFile::encodeName(tree));
        // What a killed indexer leaves: its last refresh still in the log.
        for (const char *suffix : { "", "-wal" }) {
            QVERIFY(QFile::copy(file + QLatin1String(suffix), copy + QLatin1String(suffix)));
            QVERIFY(
                ::chmod(QFile::encodeName(copy + QLatin1String(suffix)).constData(), 0600) == 0);
        }
    }
    QVERIFY(QFileInfo(copy + QStringLiteral("-wal")).size() > 0);
    const QByteArray log = StateOf(copy + QStringLiteral("-wal")).bytes;
    const QByteArray bytes = StateOf(copy).bytes;
    const Run searched = Melkrado({ "search", "--index", "--no-refresh", "--database", copy,
        "--path", tree, "--lang", "en" });
    QCOMPARE(searched.exitCode, 0);
    QCOMPARE(searched.err, QByteArray());
    QCOMPARE(searched.out, Walk(tree).out);
    QCOMPARE(StateOf(copy).bytes, bytes);
    QCOMPARE(StateOf(copy + QStringLiteral("-wal")).bytes, log);

    const QString absent = folder.path() + QStringLiteral("/absent.sqlite");
    const Run unbuilt = Melkrado({ "search", "--index", "--no-refresh", "--database", absent,
        "--path", tree, "--lang", "en" });
    QCOMPARE(unbuilt.exitCode, 0);
    QVERIFY2(unbuilt.err.contains("has not been built yet"), unbuilt.err);
    QVERIFY(!QFile::exists(absent));
}

// Whether another holder of a lock, this process's own included, holds one that a write lock on
// SQLite's shared range of file would meet: a reader's shared lock.
bool SharedRangeIsLocked(int fd)
{
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000002; // SQLite's shared byte range, past its pending and reserved bytes
    lock.l_len = 510;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A process's locks on a file end when any descriptor of that file is closed, so a second
// connection of a service or a window must not close one that its check opened: the first
// connection would lose its lock, and another process could then remove a log still in use.
void IndexOwnershipTest::openingAgainKeepsTheProcesssLocks()
{
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    auto first = m_backends.emptyIndex(QStringLiteral("sqlite"), folder.path());
    Refresh(*first, QFile::encodeName(tree));
    QSqlQuery reading = first->query();
    QVERIFY(reading.exec(QStringLiteral("SELECT COUNT(*) FROM recordings")) && reading.next());
    const QString file = folder.path() + QStringLiteral("/index.sqlite");
    const int probe = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(probe >= 0);
    QVERIFY(SharedRangeIsLocked(probe));
    for (const IndexDatabase::Access access :
        { IndexDatabase::Access::Read, IndexDatabase::Access::Write }) {
        IndexDatabase second(first->location());
        QVERIFY(second.open(access).ok());
        QVERIFY(SharedRangeIsLocked(probe));
    }
    ::close(probe);
}

// An index of a layout this program does not know is refused by every search and by the
// indexer, upgrade or not, and keeps every row.
void IndexOwnershipTest::versionNotReadIsLeftAlone()
{
    QFETCH(QString, backend);
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    IndexLocation location;
    {
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, QFile::encodeName(tree));
        location = db->location();
    }
    QVERIFY(MarkAsNewer(location));
    const QString database
        = backend == QLatin1String("sqlite") ? location.filePath : m_backends.postgresAddress();
    const Run walked = Walk(tree);
    for (const QStringList &more : { QStringList(), QStringList { "--no-refresh" } }) {
        const Run searched = Melkrado(QStringList { "search", "--index", "--database", database,
                                          "--path", tree, "--lang", "en" }
            + more);
        QCOMPARE(searched.exitCode, 0);
        QCOMPARE(searched.out, walked.out);
        QVERIFY2(searched.err.contains("which this program does not read"), searched.err);
    }
    for (const QStringList &more : { QStringList(), QStringList { "--upgrade" } }) {
        const Run indexed
            = Melkrado(QStringList { "index", "--path", tree, "--database", database } + more);
        QCOMPARE(indexed.exitCode, 1);
        QVERIFY2(indexed.err.contains("which this program does not read"), indexed.err);
    }
    RawDatabase raw(location);
    QCOMPARE(raw.number(QStringLiteral("SELECT count(*) FROM recordings")), 6);
    QCOMPARE(raw.number(QStringLiteral("SELECT value FROM index_info WHERE name = 'schema'")),
        kIndexSchemaVersion + 1);
}

// A server database whose tables carry no mark (an earlier version's, or another program's) is
// never written: not by the indexer, not by a refreshing search.
void IndexOwnershipTest::unmarkedServerDatabaseIsRefused()
{
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    const IndexLocation location
        = m_backends.emptyIndex(QStringLiteral("postgresql"), folder.path())->location();
    {
        RawDatabase raw(location);
        QVERIFY(raw.run(QStringLiteral("DROP TABLE index_schema")));
        QVERIFY(raw.run(QStringLiteral("INSERT INTO index_info VALUES ('schema', '4')")));
    }
    const QString address = m_backends.postgresAddress();
    const Run indexed = Melkrado({ "index", "--path", tree, "--database", address });
    QCOMPARE(indexed.exitCode, 1);
    QVERIFY2(indexed.err.contains("is not an archive index of this program"), indexed.err);
    const Run searched = Melkrado({ "search", "--index", "--refresh", "--database", address,
        "--path", tree, "--lang", "en" });
    QCOMPARE(searched.exitCode, 0);
    QVERIFY2(searched.err.contains("is not an archive index of this program"), searched.err);
    RawDatabase raw(location);
    QCOMPARE(raw.number(QStringLiteral("SELECT count(*) FROM folders")), 0);
    QCOMPARE(raw.number(QStringLiteral("SELECT to_regclass('index_schema') IS NULL")), 1);
}

// A search reads a shared index as its indexer left it, whatever this client sees of the
// files; only --refresh, asked for, writes it. A folder the index does not hold is told and
// walked.
void IndexOwnershipTest::searchReadsASharedIndexAsItIs()
{
    QTemporaryDir folder;
    const QString tree = TreeFolder(folder);
    QVERIFY(MakeFolder(QFile::encodeName(tree)) && MakeBaseTree(QFile::encodeName(tree)));
    const IndexLocation location
        = m_backends.emptyIndex(QStringLiteral("postgresql"), folder.path())->location();
    const QString address = m_backends.postgresAddress();
    QVERIFY(Melkrado({ "index", "--path", tree, "--database", address }).exitCode == 0);
    const Run indexedTree = Walk(tree);
    QVERIFY(RemoveAnyTree(QFile::encodeName(tree) + "/A")); // this client sees less
    const QStringList search = { "search", "--index", "--database", address, "--lang", "en" };
    const Run read = Melkrado(search + QStringList { "--path", tree });
    QCOMPARE(read.exitCode, 0);
    QCOMPARE(read.err, QByteArray());
    QCOMPARE(read.out, indexedTree.out);
    QCOMPARE(RawDatabase(location).number(QStringLiteral("SELECT count(*) FROM recordings")), 6);

    const QString added = tree + QStringLiteral("/added");
    QVERIFY(MakeFolder(QFile::encodeName(added)));
    QVERIFY(MakeFile(QFile::encodeName(added) + "/" + RecordingName("07", "200901041200000000")));
    const Run unheld = Melkrado(search + QStringList { "--path", added });
    QCOMPARE(unheld.exitCode, 0);
    QVERIFY2(unheld.err.contains("is not in the archive index"), unheld.err);
    QVERIFY2(unheld.err.contains("walks the folders instead"), unheld.err);
    QCOMPARE(unheld.out, Walk(added).out);

    const Run refreshed = Melkrado(search + QStringList { "--refresh", "--path", tree });
    QCOMPARE(refreshed.exitCode, 0);
    QCOMPARE(refreshed.out, Walk(tree).out);
    QCOMPARE(RawDatabase(location).number(QStringLiteral("SELECT count(*) FROM recordings")), 4);
}

// A relative path names one tree, whatever folder it is given from: the index keeps the
// canonical path and answers for it, and only for it.
void IndexOwnershipTest::relativePathNamesOneTree()
{
    QTemporaryDir folder;
    const QString base = QFileInfo(folder.path()).canonicalFilePath();
    for (const char *work : { "/one", "/two" })
        QVERIFY(MakeFolder(QFile::encodeName(base + QLatin1String(work))));
    QVERIFY(MakeFolder(QFile::encodeName(base) + "/one/tree"));
    QVERIFY(MakeBaseTree(QFile::encodeName(base) + "/one/tree"));
    QVERIFY(MakeFolder(QFile::encodeName(base) + "/two/tree"));
    QVERIFY(MakeExampleTree(QFile::encodeName(base) + "/two/tree"));
    QVERIFY(QFile::link(base + QStringLiteral("/one"), base + QStringLiteral("/link")));
    const QString file = base + QStringLiteral("/index.sqlite");
    const Run indexed = Melkrado(
        { "index", "--path", "tree", "--database", file }, base + QStringLiteral("/one"));
    QVERIFY2(indexed.exitCode == 0, indexed.err);
    const QStringList search
        = { "search", "--index", "--no-refresh", "--database", file, "--lang", "en", "--path" };
    const Run throughLink = Melkrado(search + QStringList { "link/../link/tree" }, base);
    QCOMPARE(throughLink.err, QByteArray());
    QCOMPARE(throughLink.out, Walk(base + QStringLiteral("/one/tree")).out);
    const Run other = Melkrado(search + QStringList { "tree" }, base + QStringLiteral("/two"));
    QVERIFY2(other.err.contains("is not in the archive index"), other.err);
    QCOMPARE(other.out, Walk(base + QStringLiteral("/two/tree")).out);
}

namespace {

IndexResult MakeFirstExtra(IndexDatabase &db)
{
    return db.exec(QStringLiteral("CREATE TABLE extra_first (x INTEGER)"));
}

IndexResult MakeSecondExtra(IndexDatabase &db)
{
    return db.exec(QStringLiteral("CREATE TABLE extra_second (x INTEGER)"));
}

IndexResult FailStep(IndexDatabase &db)
{
    return db.exec(QStringLiteral("CREATE TABLE extra_first (x INTEGER)")); // exists by now
}

} // namespace

// The steps run in their order, each from its version; a failing step or a missing one leaves
// the index as it was.
void IndexOwnershipTest::upgradeRunsItsStepsInOneTransaction()
{
    QFETCH(QString, backend);
    QTemporaryDir folder;
    auto db = m_backends.emptyIndex(backend, folder.path());
    const int v = kIndexSchemaVersion;
    const auto version = [&db] {
        IndexMark mark;
        return ReadIndexMark(*db, &mark).ok() ? mark.version : -1;
    };
    const auto hasTable = [&db](const char *table) {
        return db->exec(QStringLiteral("SELECT 1 FROM %1").arg(QLatin1String(table))).ok();
    };
    QCOMPARE(db->upgrade({ { v, MakeFirstExtra }, { v + 1, FailStep } }, v + 2).code,
        IndexResult::Failed);
    QCOMPARE(version(), v);
    QVERIFY(!hasTable("extra_first"));
    QCOMPARE(db->upgrade({ { v + 1, MakeSecondExtra } }, v + 2).code, IndexResult::Refused);
    QCOMPARE(version(), v);
    // Steps run in the list's order, so a list out of order does not lead there either.
    QCOMPARE(db->upgrade({ { v + 1, MakeSecondExtra }, { v, MakeFirstExtra } }, v + 2).code,
        IndexResult::Refused);
    QCOMPARE(version(), v);
    QVERIFY(!hasTable("extra_first"));
    QVERIFY(db->upgrade({ { v, MakeFirstExtra }, { v + 1, MakeSecondExtra } }, v + 2).ok());
    QCOMPARE(version(), v + 2);
    QVERIFY(hasTable("extra_second"));
    // Reopened, the index is of a layout this program does not read.
    IndexDatabase again(db->location());
    QCOMPARE(again.open().code, IndexResult::Refused);
}

QTEST_APPLESS_MAIN(IndexOwnershipTest)
#include "test_indexownership.moc"

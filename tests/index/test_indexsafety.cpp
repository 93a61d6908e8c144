#include "indexfixture.h"
#include "toolrun.h"

#include "index/driverlibrary.h"
#include "index/folderrecordings.h"
#include "index/indexsource.h"
#include "index/postgresqlhandle.h"
#include "index/postgresqlindexrows.h"
#include "index/postgresqlrecordingwriter.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

using namespace IndexFixture;

namespace {

// What one finished child left behind. The exit code stays -1 unless the child ended normally in
// time, so a crash, a kill or a timeout can't pass for any code a test expects.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Returns without waiting, so that a caller can have several children running or signal one. The
// caller owns the process until it hands it to Finish, which deletes it.
QProcess *Start(const QStringList &arguments)
{
    auto *process = new QProcess;
    process->start(QStringLiteral(MELKRADO_BINARY), arguments);
    return process;
}

// Takes ownership of the process and blocks for up to two minutes. After a timeout the result
// holds what was printed so far with exit code -1, and deleting the QProcess kills the child that
// is still running.
Run Finish(QProcess *process)
{
    Run run;
    if (process->waitForFinished(120000) && process->exitStatus() == QProcess::NormalExit)
        run.exitCode = process->exitCode();
    // Returns only what has not been read yet: a test that has already drained the output, as the
    // watching one does, gets just the rest.
    run.out = process->readAllStandardOutput();
    run.err = process->readAllStandardError();
    delete process;
    return run;
}

Run Melkrado(const QStringList &arguments)
{
    return Finish(Start(arguments));
}

// The tool run as the unprivileged user "nobody", for whom permissions hold.
Run MelkradoAsNobody(const QString &home, const QStringList &arguments)
{
    const ToolRun::Run tool = ToolRun::Melkrado(arguments, {}, home);
    return Run { tool.exitCode, tool.out, tool.err };
}

// A tree of a few hundred recordings in a few dozen folders, so that two indexers overlap.
bool MakeWideTree(const QByteArray &root)
{
    // 40 folders of 20 files give the 800 recordings that twoIndexersAtOnce looks for in the
    // output; change either bound and that number must change too.
    for (int folder = 0; folder < 40; ++folder) {
        const QByteArray path = root + "/f" + QByteArray::number(folder);
        if (!MakeFolder(path))
            return false;
        for (int i = 0; i < 20; ++i) {
            // The folder number is scaled by 1000 and i stays below 20, so no two files share a
            // time: folder 3 with i = 7 gives 2009100000003007.
            const QByteArray time = "2009" + QByteArray::number(100000000000 + folder * 1000 + i);
            if (!MakeFile(path + "/" + RecordingName(QByteArray::number(i), time), 800 * i))
                return false;
        }
    }
    return true;
}

// The file of the loaded library whose file name starts with prefix ("libpq.so"), or "".
QString LoadedLibrary(const QByteArray &prefix)
{
    struct Search {
        QByteArray prefix;
        QString found;
    } search { prefix, {} };
    ::dl_iterate_phdr(
        [](struct dl_phdr_info *info, size_t, void *data) {
            auto *const search = static_cast<Search *>(data);
            const QByteArray file(info->dlpi_name);
            if (!file.mid(file.lastIndexOf('/') + 1).startsWith(search->prefix))
                return 0;
            search->found = QFile::decodeName(file);
            return 1;
        },
        &search);
    return search.found;
}

// The function of the library file opened as a library of its own: a copy of a loaded library
// is loaded again beside it.
const void *FunctionOf(const QString &file, const char *function)
{
    void *const library = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? ::dlsym(library, function) : nullptr;
}

// Gives the nine permission bits, or -1 if the path can't be examined. As -1 equals no mode,
// comparing with 0600 also proves that the file exists.
int ModeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

class IndexSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function, so the server is there for each test
    // that asks for a PostgreSQL index.
    void initTestCase() { m_backends.startPostgreSql(); }

    // The file and its journals are the owner's alone, whatever the umask lets others do.
    void sqliteFileIsOwnersOnly()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const QString file = folder.path() + QStringLiteral("/index.sqlite");
        IndexLocation location;
        location.filePath = file;
        IndexDatabase db(location);
        QVERIFY(db.open().ok());
        // The refresh writes, which brings the journal files into being. The database must stay
        // open through the checks below, since SQLite removes the -wal and -shm files when the
        // last connection closes.
        Refresh(db, root);
        QCOMPARE(ModeOf(file), 0600);
        QCOMPARE(ModeOf(file + QStringLiteral("-wal")), 0600);
        QCOMPARE(ModeOf(file + QStringLiteral("-shm")), 0600);
    }

    void twoIndexersAtOnce_data() { backendColumn(); }
    // Both finish, one after the other under the writer lock, and the index is exact.
    void twoIndexersAtOnce()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeWideTree(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        // The child needs the index named on its command line: the file path for SQLite, the
        // server address for PostgreSQL.
        const QString database = backend == QLatin1String("sqlite") ? db->location().filePath
                                                                    : m_backends.postgresAddress();
        const QStringList arguments = { "index", "--path", root, "--database", database };
        // Both children are started before either is waited for; running them through Melkrado
        // would put one after the other and they would never compete.
        QProcess *first = Start(arguments);
        QProcess *second = Start(arguments);
        const Run firstRun = Finish(first);
        const Run secondRun = Finish(second);
        QVERIFY2(firstRun.exitCode == 0, firstRun.err.constData());
        QVERIFY2(secondRun.exitCode == 0, secondRun.err.constData());
        // Whichever came second found the work done.
        QVERIFY((firstRun.out + secondRun.out).contains("recordings added: 800"));
        // The two outputs are joined because either child may win. "recordings added: 800" does
        // not contain this text, so a run that added nothing must have printed it; a split such as
        // 500 and 300 would fail.
        QVERIFY((firstRun.out + secondRun.out).contains("recordings added: 0"));
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    void busyIndexIsReported_data() { backendColumn(); }
    // An indexer that cannot get the lock in time says so and changes nothing; searches go on.
    void busyIndexIsReported()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        auto holder = m_backends.emptyIndex(backend, folder.path());
        Refresh(*holder, root);
        // The tree was indexed before this, so the open transaction holds the writer lock without
        // changing anything, and the reader below has a complete index to find.
        QVERIFY(holder->beginWrite().ok());
        // A separate IndexDatabase on the same location competes with the holder as another
        // indexer would. Its short lock wait is set before opening and keeps the test from waiting
        // long for a lock that won't be released.
        IndexDatabase waiter(holder->location());
        waiter.setLockWait(300);
        QVERIFY(waiter.open().ok());
        RefreshSummary summary;
        const IndexResult result = IndexRefresh(waiter, {}).run({ root }, &summary);
        QCOMPARE(result.code, IndexResult::Busy);
        QVERIFY(result.message.contains(QStringLiteral("Another indexer")));
        // A search meanwhile neither waits nor fails.
        IndexDatabase reader(holder->location());
        reader.setLockWait(300);
        QVERIFY(reader.open().ok());
        CompareWithWalk(reader, QFile::decodeName(root));
        // The lock is kept until here so that both the refused refresh and the search meet it.
        holder->rollback();
    }

    void otherRootIsNotAnswered_data() { backendColumn(); }
    // An index of one tree never answers for another: the search refreshes the other tree
    // first, or walks when it may not refresh.
    void otherRootIsNotAnswered()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray indexed = QFile::encodeName(folder.path()) + "/indexed";
        const QByteArray other = QFile::encodeName(folder.path()) + "/other";
        QVERIFY(MakeFolder(indexed) && MakeBaseTree(indexed));
        QVERIFY(MakeFolder(other) && MakeExampleTree(other));
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, indexed);
        SearchRequest request = Requests(QFile::decodeName(other)).first();
        QStringList notIndexed;
        IndexedToEnd(db->location(), request, &notIndexed);
        QCOMPARE(notIndexed.size(), 1); // the other tree is not in the index: the search walks
        const SearchResult walked = SearchToEnd(request);
        for (const bool refresh : { false, true }) {
            QStringList notices;
            IndexUse use;
            use.location = db->location();
            use.refresh = refresh;
            SearchObserver noting;
            noting.notice = [&notices](const QString &text) { notices.append(text); };
            const SearchResult found = SearchToEnd(request, noting, use);
            QCOMPARE(notices.isEmpty(), refresh);
            QCOMPARE(found.totals.recordCount, walked.totals.recordCount);
            QCOMPARE(found.totals.totalWeightedSize, walked.totals.totalWeightedSize);
        }
        CompareWithWalk(*db, QFile::decodeName(other));
        CompareWithWalk(*db, QFile::decodeName(indexed));
    }

    // The tool lists through the index exactly what it lists by walking.
    void searchCommandThroughIndex()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const QString file = folder.path() + QStringLiteral("/index.sqlite");
        const Run walked = Melkrado({ "search", "--path", root, "--lang", "en" });
        // No index file exists yet, so this search has to build it before it can answer. The empty
        // error output checked below shows that it did so without any notice.
        const Run indexed
            = Melkrado({ "search", "--index", "--database", file, "--path", root, "--lang", "en" });
        QCOMPARE(indexed.exitCode, 0);
        QCOMPARE(indexed.out, walked.out);
        QCOMPARE(indexed.err, QByteArray());
        // Relies on the index that the previous search left in the file, since it may not refresh.
        // The number filter checks that a narrowed search also prints what the walk prints.
        const Run again = Melkrado({ "search", "--index", "--no-refresh", "--database", file,
            "--path", root, "--lang", "en", "--number", "5512" });
        const Run again2
            = Melkrado({ "search", "--path", root, "--lang", "en", "--number", "5512" });
        QCOMPARE(again.out, again2.out);
    }

    // The watching indexer refreshes until SIGTERM, then ends with 143 and a sound index.
    void watchEndsOnSigterm()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const QString file = folder.path() + QStringLiteral("/index.sqlite");
        // Started without waiting for its end, because a watching indexer doesn't stop by itself.
        QProcess *watcher = Start({ "index", "--path", root, "--database", file, "--watch", "1" });
        QVERIFY(watcher->waitForReadyRead(20000)); // the first refresh is done
        // Made after the first refresh, so a later refresh has exactly one recording to add.
        QVERIFY(MakeFile(root + "/A/" + RecordingName("07", "200811281100000000"), 8000));
        QByteArray printed;
        QElapsedTimer clock;
        clock.start();
        // Output is gathered across reads, as a line may arrive in pieces. The first summary is
        // still unread and lands here too, but its "recordings added: 6" doesn't match. Each wait
        // is limited to a second so that the 20-second limit is checked even if the child stays
        // silent.
        while (!printed.contains("recordings added: 1") && clock.elapsed() < 20000) {
            watcher->waitForReadyRead(1000);
            printed += watcher->readAllStandardOutput();
        }
        QVERIFY2(printed.contains("recordings added: 1"), printed.constData());
        watcher->terminate();
        const Run run = Finish(watcher);
        // 143 is 128 plus 15, the number of SIGTERM. Finish reports -1 for a child killed by a
        // signal, so this value proves that the tool caught the signal and exited by its own path.
        QCOMPARE(run.exitCode, 143);
        IndexLocation location;
        location.filePath = file;
        IndexDatabase db(location);
        QVERIFY(db.open().ok());
        CompareWithWalk(db, QFile::decodeName(root));
    }

    // A password in the address reaches the server and nothing else.
    void passwordIsNeverPrinted()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeExampleTree(root));
        QString address = m_backends.postgresAddress();
        // Swaps in another user, a password and a database that isn't there, so the connection
        // must fail while the address carries a password. This depends on the fixture's address
        // containing exactly the replaced text.
        address.replace(QStringLiteral("melkrado@/postgres"),
            QStringLiteral("nobody:Secret-Word-17@/no_such_database"));
        // Indexing has nothing to fall back on and must fail with a message, while the search
        // below can still walk the folders and so succeeds with a notice. Both failure paths print
        // text about the connection, and both are searched for the password.
        const Run index = Melkrado({ "index", "--path", root, "--database", address });
        QCOMPARE(index.exitCode, 1);
        QVERIFY(!index.err.isEmpty());
        const Run search = Melkrado({ "search", "--index", "--database", address, "--path", root });
        QCOMPARE(search.exitCode, 0);
        QVERIFY(search.err.contains("walks the folders instead"));
        for (const Run &run : { index, search })
            QVERIFY2(!(run.out + run.err).contains("Secret-Word-17"), run.err.constData());
    }

    // A folder its reader may list but not enter: the sizes of its recordings cannot be read,
    // and the index reports that where, and as, the walk does.
    void unreadableSizesAreReportedAsTheWalkReportsThem()
    {
        QTemporaryDir folder;
        const QByteArray base = QFile::encodeName(folder.path());
        QCOMPARE(::chmod(base.constData(), 0755), 0);
        const QByteArray root = base + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        QCOMPARE(::chmod((root + "/A").constData(), 0744), 0);
        const QString home = folder.path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0777), 0);
        const QString database = home + QStringLiteral("/index.sqlite");
        const QString path = QFile::decodeName(root);
        const Run walked = MelkradoAsNobody(home, { "search", "--path", path, "--lang", "en" });
        QVERIFY2(walked.err.contains("Cannot read the size of"), walked.err.constData());
        // The walk names the folder it could not enter, comes back out, and goes on with the rest.
        QVERIFY2(walked.out.contains("/tree/b/") && walked.err.contains("Cannot list"),
            walked.err.constData());
        const Run built
            = MelkradoAsNobody(home, { "index", "--path", path, "--database", database });
        QVERIFY2(built.exitCode == 0, built.err.constData());
        for (const QStringList &refresh : { QStringList { "--no-refresh" }, QStringList() }) {
            const Run indexed = MelkradoAsNobody(home,
                QStringList {
                    "search", "--index", "--database", database, "--path", path, "--lang", "en" }
                    + refresh);
            QCOMPARE(indexed.out, walked.out);
            QCOMPARE(indexed.err, walked.err);
            QCOMPARE(indexed.exitCode, walked.exitCode);
        }
        // Entered again, the folder's recordings are listed after the next refresh.
        QCOMPARE(::chmod((root + "/A").constData(), 0755), 0);
        const Run walkedAgain
            = MelkradoAsNobody(home, { "search", "--path", path, "--lang", "en" });
        const Run indexedAgain = MelkradoAsNobody(
            home, { "search", "--index", "--database", database, "--path", path, "--lang", "en" });
        QVERIFY(walkedAgain.err.isEmpty());
        QCOMPARE(indexedAgain.out, walkedAgain.out);
        QCOMPARE(indexedAgain.err, walkedAgain.err);
    }

    // libpq is opened only when a PostgreSQL index is read or written; where it cannot be, that
    // job fails with a message naming the library, and the connection stays usable.
    void missingClientLibraryFailsTheJob()
    {
        // A library name that can't be found, handed to both the reader and the writer, makes
        // loading fail even where the real libpq is installed.
        const QByteArray missing("libmelkrado-missing-pq.so.5");
        QTemporaryDir folder;
        const auto db = m_backends.emptyIndex(QStringLiteral("postgresql"), folder.path());
        PostgreSqlIndexRows rows(*db, "recordings", QStringLiteral("SELECT 1"), {},
            { IndexRows::Column::Integer }, missing);
        // Construction can't report the missing library, so the failure shows at the first call of
        // next(), which returns false just as it would at the end of the rows. Only failure()
        // tells the two apart.
        QVERIFY(!rows.next());
        QCOMPARE(rows.failure().code, IndexResult::Failed);
        QVERIFY2(rows.failure().message.contains(QString::fromLatin1(missing)),
            qPrintable(rows.failure().message));

        FolderRecordings recordings;
        recordings.add("rec1.wav", 10, false);
        PostgreSqlRecordingWriter writer(*db, missing);
        QVERIFY(writer.add(1, 1, recordings).ok()); // rows wait for the flush
        // The flush is the first step that needs the library, so the error appears here and not in
        // add(). A caller that checks add() alone would miss it.
        const IndexResult flushed = writer.flush();
        QCOMPARE(flushed.code, IndexResult::Failed);
        QVERIFY2(
            flushed.message.contains(QString::fromLatin1(missing)), qPrintable(flushed.message));
        QVERIFY(db->exec(QStringLiteral("SELECT 1")).ok());
    }

    void driverLibraryIsTheProgramsOwn_data() { backendColumn(); }
    // The program works on the raw handle under Qt's driver only with the library that made it:
    // the check at open passes with the library the program calls, and refuses another copy of
    // it loaded beside it, whose functions would corrupt the handle.
    void driverLibraryIsTheProgramsOwn()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const auto db = m_backends.emptyIndex(backend, folder.path()); // opened: checked
        const bool server = backend == QLatin1String("postgresql");
        const char *const function = server ? "PQexec" : "sqlite3_prepare_v2";
        const QString library = LoadedLibrary(server ? "libpq.so" : "libsqlite3.so");
        QVERIFY(!library.isEmpty());
        const QString copy = folder.path() + u'/' + QFileInfo(library).fileName();
        QVERIFY(QFile::copy(library, copy));
        const QString database = db->location().description();
        const IndexResult same = CheckDriverLibrary(
            db->connection(), function, FunctionOf(library, function), database);
        QVERIFY2(same.ok(), qPrintable(same.message));
        const IndexResult other
            = CheckDriverLibrary(db->connection(), function, FunctionOf(copy, function), database);
        QCOMPARE(other.code, IndexResult::Refused);
        QVERIFY2(other.message.contains(copy) && other.message.contains(library)
                && other.message.contains(QStringLiteral("Qt's database driver calls")),
            qPrintable(other.message));
        // The handle every job of a server index takes refuses the copy too, before any call.
        if (server) {
            const PostgreSqlHandle handle(*db, QFile::encodeName(copy));
            QVERIFY(handle.connection() == nullptr);
            QCOMPARE(handle.failure().code, IndexResult::Refused);
            QVERIFY(db->exec(QStringLiteral("SELECT 1")).ok());
        }
    }

private:
    // Adds one row per backend, named after it so that a failing row tells which backend it was.
    // It stands outside the private slots because Qt Test would otherwise run it as a test of its
    // own.
    void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        for (const char *backend : kBackends)
            QTest::newRow(backend) << QString::fromLatin1(backend);
    }

    Backends m_backends;
};

// Creates no application object; the tests wait on their processes with blocking calls and need no
// event loop.
QTEST_APPLESS_MAIN(IndexSafetyTest)
#include "test_indexsafety.moc"

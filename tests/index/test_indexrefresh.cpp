#include "indexfixture.h"
#include "toolrun.h"

#include "index/foldercontents.h"
#include "index/indexmark.h"
#include "index/indexschema.h"
#include "search/searchbatch.h"
#include "search/searchsource.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <limits>

#include <sys/stat.h>

using namespace IndexFixture;

namespace {

// Twelve folders of twelve, most with a few recordings, some empty: more folders than a refresh
// reads at once, so their rows and ranks must still come out in the walk's order.
// Sets stop as the search enters the folder whose path ends with the ending given.
class StopInFolder : public SearchFeed {
public:
    StopInFolder(const QByteArray &ending, std::atomic<bool> &stop)
        : m_ending(ending)
        , m_stop(stop)
    {
    }

    void folderStarted(const QByteArray &folder) override
    {
        if (folder.endsWith(m_ending))
            m_stop = true;
    }
    void batchFound(SearchBatch &batch) override { rows += int(batch.rows.size()); }

    int rows = 0;

private:
    QByteArray m_ending;
    std::atomic<bool> &m_stop;
};

bool MakeWideTree(const QByteArray &root)
{
    for (int outer = 0; outer < 12; ++outer) {
        const QByteArray parent = root + "/w" + QByteArray::number(outer);
        if (!MakeFolder(parent))
            return false;
        for (int inner = 0; inner < 12; ++inner) {
            const QByteArray folder = parent + "/d" + QByteArray::number(inner);
            if (!MakeFolder(folder))
                return false;
            for (int i = 0; i < (outer + inner) % 4; ++i) {
                const QByteArray channel = QByteArray::number(10 + i);
                const QByteArray time = "2009" + QByteArray::number(1001 + outer * 100 + inner)
                    + QByteArray::number(100000 + i) + "0000";
                if (!MakeFile(folder + "/" + RecordingName(channel, time), 1000 * (i + 1)))
                    return false;
            }
        }
    }
    return true;
}

// A chain of depth folders "d" below parent, made one level at a time, with a recording at the
// levels given.
bool MakeDeepChain(const QByteArray &parent, int depth, const QList<int> &withRecording)
{
    int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; level <= depth && fd >= 0; ++level) {
        const int below = ::mkdirat(fd, "d", 0755) == 0
            ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
            : -1;
        ::close(fd);
        fd = below;
        const QByteArray name
            = RecordingName(QByteArray::number(level % 100), "200901051200000000");
        const int file = withRecording.contains(level) && fd >= 0
            ? ::openat(fd, name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)
            : -2;
        if (file == -1
            || (file >= 0 && (::ftruncate(file, 4000 + level) != 0 || ::close(file) != 0)))
            fd = -1;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Refreshes root on a thread of a small stack, through a connection of its own.
IndexResult RefreshOnSmallStack(const IndexLocation &location, const QByteArray &root)
{
    IndexResult result;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        IndexDatabase db(location);
        result = db.open();
        RefreshSummary summary;
        if (result.ok())
            result = IndexRefresh(db, SettledClock()).run({ root }, &summary);
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    thread->wait();
    return result;
}

} // namespace

class IndexRefreshTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_backends.startPostgreSql(); }

    void changeMatchesWalk_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("change");
        for (const char *backend : kBackends) {
            for (int i = 0; i < TreeChanges().size(); ++i) {
                QTest::addRow("%s: %s", backend, TreeChanges().at(i).first)
                    << QString::fromLatin1(backend) << i;
            }
        }
    }

    // Each change, applied between two refreshes, leaves the index listing what a walk lists.
    void changeMatchesWalk()
    {
        QFETCH(QString, backend);
        QFETCH(int, change);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        QVERIFY(db);
        Refresh(*db, root);
        CompareWithWalk(*db, QFile::decodeName(root));
        QTest::qSleep(20); // past the file system's clock tick, as a later change would be
        QVERIFY(TreeChanges().at(change).second(root));
        const RefreshSummary summary = Refresh(*db, root);
        CompareWithWalk(*db, QFile::decodeName(root));
        QVERIFY2(summary.foldersSkipped > 0, qPrintable(summary.line()));
        // A sub-folder is answered from the same index.
        if (QDir(QFile::decodeName(root + "/A/deep")).exists())
            CompareWithWalk(*db, QFile::decodeName(root + "/A/deep"));
    }

    void unchangedTreeIsNotListed_data() { backendColumn(); }
    void unchangedTreeIsNotListed()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        const RefreshSummary first = Refresh(*db, root);
        QCOMPARE(first.foldersRead, 5);
        QCOMPARE(first.added, 6);
        const RefreshSummary second = Refresh(*db, root);
        QCOMPARE(second.foldersRead, 0);
        QCOMPARE(second.foldersSkipped, 5);
        QCOMPARE(second.added + second.removed + second.updated, 0);
    }

    // A change in the clock tick of the listing cannot be told from the listing by the folder's
    // times, so a folder changed that recently is listed again next time.
    void changeRightAfterRefreshIsSeen_data() { backendColumn(); }
    void changeRightAfterRefreshIsSeen()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        // Several rounds, as one may or may not fall in the listing's tick.
        for (int round = 0; round < 5; ++round) {
            Refresh(*db, root, RefreshOptions());
            const QByteArray time = "2008112811" + QByteArray::number(1000 + round) + "0000";
            QVERIFY(MakeFile(root + "/A/" + RecordingName("07", time), 8000));
            Refresh(*db, root, RefreshOptions());
            CompareWithWalk(*db, QFile::decodeName(root));
        }
    }

    // An old recording rewritten in place with its old time kept changes neither its folder nor
    // its recent time, so only a full refresh sees it.
    void fullRefreshRereadsOldRecordings_data() { backendColumn(); }
    void fullRefreshRereadsOldRecordings()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const QByteArray old = root + "/A/" + RecordingName("02", "200811281000000000");
        const struct timespec twoDaysAgo[2]
            = { { time(nullptr) - 2 * 86400, 0 }, { time(nullptr) - 2 * 86400, 0 } };
        QCOMPARE(::utimensat(AT_FDCWD, old.constData(), twoDaysAgo, 0), 0);
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, root);
        QVERIFY(MakeFile(old, 32000));
        QCOMPARE(::utimensat(AT_FDCWD, old.constData(), twoDaysAgo, 0), 0);
        QCOMPARE(Refresh(*db, root).updated, 0);
        RefreshOptions full = SettledClock();
        full.full = true;
        const RefreshSummary summary = Refresh(*db, root, full);
        QCOMPARE(summary.updated, 1);
        QCOMPARE(summary.foldersSkipped, 0);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    // Settled folders of settled recordings are not read at all, yet a folder made before them
    // moves their places in the walk, and the index lists them in their new order.
    void settledFoldersMoveInTheWalk_data() { backendColumn(); }
    void settledFoldersMoveInTheWalk()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const struct timespec twoDaysAgo[2]
            = { { time(nullptr) - 2 * 86400, 0 }, { time(nullptr) - 2 * 86400, 0 } };
        for (const QByteArray &file :
            { root + "/" + kTs2Name, root + "/A/" + RecordingName("02", "200811281000000000"),
                root + "/A/" + RecordingName("03", "200811291000000000", "TS4"),
                root + "/A/deep/" + kTs4Name,
                root + "/b/" + RecordingName("04", "200901011200000000"),
                root + "/B/" + RecordingName("05", "200901021200000000", "WAV") })
            QCOMPARE(::utimensat(AT_FDCWD, file.constData(), twoDaysAgo, 0), 0);
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, root);
        QTest::qSleep(20);
        QVERIFY(MakeFolder(root + "/0") && MakeFolder(root + "/0/1"));
        QVERIFY(MakeFile(root + "/0/1/" + RecordingName("01", "200811271000000000"), 2000));
        const RefreshSummary summary = Refresh(*db, root);
        QCOMPARE(summary.foldersSkipped, 4);
        QCOMPARE(summary.added, 1);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    // An indexer whose clock is ahead of the storage's by more than the time a recording may
    // grow does not settle a recording that is still being written; the next refresh reads it.
    void growthSeenWithTheClockAhead_data() { backendColumn(); }
    void growthSeenWithTheClockAhead()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        RefreshOptions ahead;
        ahead.nowNs = (QDateTime::currentMSecsSinceEpoch() + 3 * 3600 * 1000) * 1'000'000;
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, root, ahead);
        QVERIFY(MakeFile(root + "/A/" + RecordingName("02", "200811281000000000"), 64000));
        QCOMPARE(Refresh(*db, root, ahead).updated, 1);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    // Folders whose paths pass 4 KiB are indexed, refreshed and searched as the walk lists them.
    void pathsPastFourKibibytes_data() { backendColumn(); }
    void pathsPastFourKibibytes()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const QByteArray chain = MakeLongChain(root + "/A", 25, { 1, 24, 25 });
        QVERIFY(chain.size() > 5000);
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, root);
        CompareWithWalk(*db, QFile::decodeName(root));
        // A recording in a new folder at the bottom, and one in an unchanged folder that grows.
        QVERIFY(MakeLongChain(chain, 1, { 1 }).size() > chain.size());
        const int fd = OpenFolderPath(chain.left(chain.size() - 201));
        QVERIFY(fd >= 0);
        const QByteArray grown = RecordingName("24", "200901051200000000");
        const int file = ::openat(fd, grown.constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(file >= 0 && ::ftruncate(file, 64000) == 0 && ::close(file) == 0);
        ::close(fd);
        const RefreshSummary summary = Refresh(*db, root);
        QCOMPARE(summary.updated, 1);
        CompareWithWalk(*db, QFile::decodeName(root));
        QVERIFY(RemoveAnyTree(root + "/A"));
        Refresh(*db, root);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    // A tree thousands of folders deep, as deep as the walk takes, is indexed by a refresh whose
    // use of the stack does not grow with the depth, and listed as the walk lists it.
    void deepTreeMatchesWalk_data() { backendColumn(); }
    void deepTreeMatchesWalk()
    {
        QFETCH(QString, backend);
        constexpr int kDepth = 3000;
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeDeepChain(root, kDepth, { 1, 2500, kDepth }));
        auto db = m_backends.emptyIndex(backend, folder.path());
        IndexResult result = RefreshOnSmallStack(db->location(), root);
        QVERIFY2(result.ok(), qPrintable(result.message));
        // One search of every recording: each walk of the chain is slow.
        const QList<SearchRequest> every = { Requests(QFile::decodeName(root)).first() };
        CompareWithWalk(*db, QFile::decodeName(root), every);
        QTest::qSleep(20);
        QVERIFY(MakeFolder(root + "/d/e") && MakeFile(root + "/d/e/" + kTs2Name, 8000));
        result = RefreshOnSmallStack(db->location(), root);
        QVERIFY2(result.ok(), qPrintable(result.message));
        CompareWithWalk(*db, QFile::decodeName(root), every);
        // Each folder keeps its own name: the whole paths would take some 18 MB.
        const qint64 bytes = IndexBytes(*db);
        QVERIFY2(bytes < 2'000'000, qPrintable(QString::number(bytes)));
        QVERIFY(RemoveAnyTree(root));
    }

    // An index of the layout that kept whole paths is migrated by an upgrade, in place, and
    // then lists and refreshes as the walk lists; "melkrado index --upgrade" does the same.
    void pathLayoutIsUpgraded_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("byTool");
        for (const char *backend : kBackends) {
            QTest::newRow(backend) << QString::fromLatin1(backend) << false;
            QTest::addRow("%s, by the tool", backend) << QString::fromLatin1(backend) << true;
        }
    }
    void pathLayoutIsUpgraded()
    {
        QFETCH(QString, backend);
        QFETCH(bool, byTool);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root) && MakeWideTree(root));
        IndexLocation location;
        {
            auto db = m_backends.emptyIndex(backend, folder.path());
            Refresh(*db, root);
            StorePathLayout(*db);
            location = db->location();
        }
        IndexDatabase reader(location);
        QCOMPARE(reader.open().code, IndexResult::Refused);
        if (byTool)
            UpgradeByTool(backend, location, QFile::decodeName(root));
        IndexDatabase db(location);
        const IndexResult upgraded = db.open(IndexDatabase::Access::Upgrade);
        QVERIFY2(upgraded.ok(), qPrintable(upgraded.message));
        CompareWithWalk(db, QFile::decodeName(root));
        CompareWithWalk(db, QFile::decodeName(root + "/w3"));
        QTest::qSleep(20);
        QVERIFY(RemoveTree(root + "/w2"));
        QVERIFY(MakeFile(root + "/A/" + RecordingName("07", "200811281100000000"), 8000));
        Refresh(db, root);
        CompareWithWalk(db, QFile::decodeName(root));
    }

    // A listing that fails for another reason than a gone or refused folder (here a root whose
    // path the system refuses as too long) is reported by the index where the walk reports it.
    void listingFailureIsReportedAsTheWalkReportsIt_data() { backendColumn(); }
    void listingFailureIsReportedAsTheWalkReportsIt()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray chain = MakeLongChain(QFile::encodeName(folder.path()), 22, { 22 });
        QVERIFY(chain.size() > 4096);
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, chain);
        SearchRequest request;
        request.path = QFile::decodeName(chain);
        request.criteria = Criteria();
        QStringList walkFailures;
        SearchObserver observer;
        observer.walkFailed = [&walkFailures](const QString &text) { walkFailures.append(text); };
        const SearchResult walked = SearchToEnd(request, observer);
        QCOMPARE(walkFailures.size(), 1);
        QVERIFY2(walkFailures.first().startsWith(QStringLiteral("Cannot list ")),
            qPrintable(walkFailures.first()));
        const QStringList walkMessages = walkFailures;
        walkFailures.clear();
        QStringList notices;
        const SearchResult indexed = IndexedToEnd(db->location(), request, &notices, observer);
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));
        QCOMPARE(walkFailures, walkMessages);
        QCOMPARE(indexed.walkFailures, walked.walkFailures);
        QCOMPARE(indexed.rows.size(), walked.rows.size());
        QVERIFY(RemoveAnyTree(QFile::encodeName(folder.path()) + "/" + QByteArray(200, 'L')));
    }

    // Changes spread over many folders read at once are each seen, and nothing else.
    void wideTreeMatchesWalk_data() { backendColumn(); }
    void wideTreeMatchesWalk()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeWideTree(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        const RefreshSummary first = Refresh(*db, root);
        QCOMPARE(first.foldersRead, 1 + 12 + 144);
        CompareWithWalk(*db, QFile::decodeName(root));
        QTest::qSleep(20);
        for (int outer = 0; outer < 12; outer += 3) {
            const QByteArray time = "2010" + QByteArray::number(1001 + outer) + "1200000000";
            QVERIFY(MakeFile(
                root + "/w" + QByteArray::number(outer) + "/d5/" + RecordingName("20", time),
                2000));
        }
        QVERIFY(RemoveTree(root + "/w7"));
        const RefreshSummary second = Refresh(*db, root);
        QCOMPARE(second.added, 4);
        QCOMPARE(second.removed, 18);
        CompareWithWalk(*db, QFile::decodeName(root));
        CompareWithWalk(*db, QFile::decodeName(root + "/w3"));
    }

    // A refresh stopped part way leaves the index as the refresh before left it.
    void stoppedRefreshKeepsTheIndex_data() { backendColumn(); }
    void stoppedRefreshKeepsTheIndex()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeWideTree(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, root);
        SearchRequest request;
        request.path = QFile::decodeName(root);
        request.criteria = Criteria();
        const SearchResult before = SearchToEnd(request);
        QTest::qSleep(20);
        QVERIFY(RemoveTree(root + "/w2"));
        QVERIFY(MakeFile(root + "/w9/d9/" + RecordingName("30", "201001011200000000"), 2000));
        RefreshOptions stopping = SettledClock();
        int folders = 0;
        stopping.folderStarted = [&folders](const QByteArray &) { ++folders; };
        stopping.stopRequested = [&folders] { return folders >= 100; };
        RefreshSummary summary;
        QVERIFY(IndexRefresh(*db, stopping).run({ root }, &summary).ok());
        QCOMPARE(folders, 100);
        QStringList notices;
        const SearchResult indexed = IndexedToEnd(db->location(), request, &notices);
        QVERIFY(notices.isEmpty());
        QCOMPARE(indexed.rows.size(), before.rows.size());
        QCOMPARE(indexed.totals.totalWeightedSize, before.totals.totalWeightedSize);
        Refresh(*db, root);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    // Names whose fields hold the characters a bulk load escapes, and bytes that are not UTF-8,
    // are stored and found exactly.
    void namesWithEscapedCharacters_data() { backendColumn(); }
    void namesWithEscapedCharacters()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root) && MakeFolder(root + "/t\\ab\tx"));
        for (const QByteArray &name : { QByteArray("0\t2-8\\01-A-0755\n12\r34-2-8001-"
                                                   "20081128093015.TS2"),
                 QByteArray("02-8\xff"
                            "01-B-55125\xfe"
                            "-\\N-8001-20081128093015.TS4"),
                 QByteArray("\\N-\\.-A-\\x41-2-\t-20081128093015.TS2") })
            QVERIFY(MakeFile(root + "/t\\ab\tx/" + name, 3000));
        auto db = m_backends.emptyIndex(backend, folder.path());
        QCOMPARE(Refresh(*db, root).added, 6 + 3);
        CompareWithWalk(*db, QFile::decodeName(root));
        QVERIFY(RemoveAnyTree(root));
    }

    // A recording too large for a record ends its folder's rows where the walk ends them, with
    // the walk's message, whatever the conditions; the other folders are listed whole.
    void tooLargeRecordingEndsItsFolder_data() { backendColumn(); }
    void tooLargeRecordingEndsItsFolder()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const qint64 tooLargeForTs4 = qint64(std::numeric_limits<qint32>::max() / 4) + 1;
        QVERIFY(MakeFile(root + "/A/" + RecordingName("01", "200811280900000000"), 16000));
        QVERIFY(MakeFile(
            root + "/A/" + RecordingName("02", "200811280930000000", "TS4"), tooLargeForTs4));
        ReportedFailures walkFailures;
        SearchToEnd(Requests(QFile::decodeName(root)).first(), walkFailures.observer());
        QCOMPARE(walkFailures.texts.size(), 1);
        auto db = m_backends.emptyIndex(backend, folder.path());
        Refresh(*db, root);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    // A folder of more rows than one fetch brings is listed whole; a search stopped within it
    // ends cleanly and leaves the connection fit for the next search.
    void folderLargerThanAFetch_data() { backendColumn(); }
    void folderLargerThanAFetch()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeFolder(root + "/big") && MakeFolder(root + "/next"));
        for (int i = 0; i < 12'000; ++i) {
            const QByteArray time
                = "20090101" + QTime(0, 0).addSecs(i).toString("HHmmss").toLatin1() + "0000";
            QVERIFY(MakeFile(root + "/big/" + RecordingName(QByteArray::number(i), time), i));
        }
        QVERIFY(MakeFile(root + "/next/" + kTs2Name, 480000));
        auto db = m_backends.emptyIndex(backend, folder.path());
        QCOMPARE(Refresh(*db, root).added, 12'001);
        SearchRequest request;
        request.path = QFile::decodeName(root);
        request.criteria = Criteria();
        std::atomic<bool> stop { false };
        StopInFolder feed("/big/", stop);
        const IndexResult stopped = FeedIndexSearch(*db, request, feed, stop);
        QVERIFY2(stopped.ok(), qPrintable(stopped.message));
        QCOMPARE(feed.rows, 0);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

    // The server is asked only for the folders' order; rows it gives in another order within a
    // folder are still listed in the folder's own order.
    void serverRowsOutOfOrderWithinAFolder()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        for (const char *channel : { "11", "12", "13" })
            QVERIFY(MakeFile(root + "/A/" + RecordingName(channel, "200811281000000000"), 1000));
        auto db = m_backends.emptyIndex(QStringLiteral("postgresql"), folder.path());
        Refresh(*db, root);
        const auto settingsBack
            = qScopeGuard([&db] { db->exec(QStringLiteral("ALTER ROLE CURRENT_USER RESET ALL")); });
        // Rows stored in falling ids, read by plans that use no index, come in falling ids.
        for (const char *statement :
            { "CREATE TABLE reversed AS SELECT * FROM recordings", "DELETE FROM recordings",
                "INSERT INTO recordings SELECT * FROM reversed ORDER BY id DESC",
                "DROP TABLE reversed", "ALTER ROLE CURRENT_USER SET enable_indexscan = off",
                "ALTER ROLE CURRENT_USER SET enable_bitmapscan = off" })
            QVERIFY(db->exec(QString::fromLatin1(statement)).ok());
        IndexDatabase planless(ParseIndexLocation(m_backends.postgresAddress()).location);
        QVERIFY(planless.open().ok());
        CompareWithWalk(planless, QFile::decodeName(root));
    }

    // A first build drops the indexes it cannot keep up cheaply and makes them again, so the
    // searches find every one of them afterwards, whatever the build did with them meanwhile.
    void firstBuildLeavesEveryIndex_data() { backendColumn(); }
    void firstBuildLeavesEveryIndex()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        const QStringList made = IndexNames(*db);
        QVERIFY2(made.size() >= 5, qPrintable(made.join(u' ')));
        QCOMPARE(Refresh(*db, root).added, 6);
        QCOMPARE(IndexNames(*db), made);
        QVERIFY(MakeFile(root + "/A/" + RecordingName("07", "200811281100000000"), 8000));
        Refresh(*db, root);
        QCOMPARE(IndexNames(*db), made);
        CompareWithWalk(*db, QFile::decodeName(root));
    }

private:
    // The tool refuses the older layout unless asked to upgrade it, then upgrades it and
    // searches it as the walk.
    void UpgradeByTool(const QString &backend, const IndexLocation &location, const QString &root)
    {
        const QString database
            = backend == QLatin1String("sqlite") ? location.filePath : m_backends.postgresAddress();
        const QStringList index = { "index", "--path", root, "--database", database };
        const ToolRun::Run refused = ToolRun::Melkrado(index);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("--upgrade"), refused.err.constData());
        const ToolRun::Run upgraded = ToolRun::Melkrado(index + QStringList { "--upgrade" });
        QVERIFY2(upgraded.exitCode == 0, upgraded.err.constData());
        const QStringList search = { "search", "--path", root, "--lang", "en" };
        const ToolRun::Run walked = ToolRun::Melkrado(search);
        const ToolRun::Run indexed = ToolRun::Melkrado(
            search + QStringList { "--index", "--no-refresh", "--database", database });
        QCOMPARE(indexed.err, walked.err);
        QCOMPARE(indexed.out, walked.out);
        QVERIFY(walked.out.count('\n') > 6);
    }

    // Turns an index of this layout into one of the layout before, which kept each folder's
    // whole path, with that layout's version.
    static void StorePathLayout(IndexDatabase &db)
    {
        QSqlQuery q = db.query();
        QHash<qint64, QByteArray> paths;
        QList<QPair<qint64, QByteArray>> rows;
        QVERIFY(
            q.exec(QStringLiteral("SELECT id, parent_id, name FROM folders ORDER BY walk_rank")));
        while (q.next()) {
            const QByteArray name = q.value(2).toByteArray();
            const QByteArray path
                = q.value(1).isNull() ? name : paths.value(q.value(1).toLongLong()) + name + '/';
            paths.insert(q.value(0).toLongLong(), path);
            rows.append({ q.value(0).toLongLong(), path });
        }
        const QString bytes = db.isPostgreSql() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
        QVERIFY(db.exec(QStringLiteral("ALTER TABLE folders ADD COLUMN path %1").arg(bytes)).ok());
        for (const auto &row : rows) {
            QSqlQuery update = db.query();
            update.prepare(QStringLiteral("UPDATE folders SET path = ? WHERE id = ?"));
            update.addBindValue(row.second);
            update.addBindValue(row.first);
            QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
        }
        for (const char *statement :
            { "DROP INDEX folders_by_name", "ALTER TABLE folders DROP COLUMN name",
                "CREATE UNIQUE INDEX folders_by_path ON folders (path, root_id)" })
            QVERIFY(db.exec(QString::fromLatin1(statement)).ok());
        QVERIFY(db.beginWrite().ok());
        QVERIFY(WriteIndexMark(db, kIndexSchemaVersion - 1).ok());
        QVERIFY(db.commit().ok());
    }

    // What the folders take: the whole SQLite file, or the server's folders table and indexes.
    static qint64 IndexBytes(IndexDatabase &db)
    {
        QSqlQuery q = db.query();
        const bool read = db.isPostgreSql()
            ? q.exec(QStringLiteral("SELECT pg_total_relation_size('folders')")) && q.next()
            : q.exec(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count(),"
                                    " pragma_page_size()"))
                && q.next();
        [&] { QVERIFY2(read, qPrintable(q.lastError().text())); }();
        return q.value(0).toLongLong();
    }

    static QStringList IndexNames(IndexDatabase &db)
    {
        QSqlQuery q = db.query();
        const bool read = q.exec(db.isPostgreSql()
                ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'recordings'"
                                 " ORDER BY 1")
                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"
                                 " AND tbl_name = 'recordings' ORDER BY 1"));
        [&] { QVERIFY2(read, qPrintable(q.lastError().text())); }();
        QStringList names;
        while (q.next())
            names.append(q.value(0).toString());
        return names;
    }

    void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        for (const char *backend : kBackends)
            QTest::newRow(backend) << QString::fromLatin1(backend);
    }

    Backends m_backends;
};

QTEST_APPLESS_MAIN(IndexRefreshTest)
#include "test_indexrefresh.moc"

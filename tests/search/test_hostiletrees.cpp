/*
 * Runs searches over folder trees and process limits that could make a walk stop, loop or lose
 * rows: looping links, paths longer than the system accepts, folders that cannot be opened, /proc
 * and a small limit on open files. The recorders below log what a walk hands over, in order, and
 * call a hook as each folder begins. The hook lets a test use up all descriptors for one chosen
 * folder and give them back at the next. Apart from the walk of the root directory, the tests
 * build their trees in a temporary folder that init makes afresh for each run.
 */
#include "searchfixture.h"

#include "search/callrecord.h"
#include "search/folderlisting.h"
#include "search/searchbatch.h"
#include "search/searchrunner.h"
#include "search/searchwalk.h"
#include "search/searchwalksink.h"
#include "search/walksource.h"
#include "search/wildcard.h"

#include "../support/searchtoend.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

using namespace SearchFixture;

namespace {

const QByteArray kTime = "20081128093015";

SearchCriteria OpenCriteria()
{
    CriteriaInput input;
    input.rangeStart = QDateTime(QDate(1, 1, 1), QTime(0, 0, 0));
    input.rangeEnd = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    // All four boxes are ticked because a pair of boxes with no tick lists nothing. With the
    // widest range as well, what a test finds depends on the walk and not on the conditions.
    input.includeLongDistance = input.includeLocal = true;
    input.includeOutgoing = input.includeIncoming = true;
    return MakeCriteria(input);
}

// Keeps folders, rows and both kinds of error in the order they arrive. Its two bool answers stay
// true, so the sink does not cut a walk short.
class RecordingSink : public SearchWalkSink {
public:
    bool folderStarted(const QByteArray &folder) override
    {
        folders.append(folder);
        // The hook runs before the folder is opened, and the descriptor tests depend on that: what
        // the hook does decides whether this very folder can be listed.
        if (onFolder)
            onFolder(folder);
        return true;
    }
    bool continueScan() override { return true; }
    void rowFound(qint32, LanguageBlock, QByteArrayView folder, QByteArrayView name) override
    {
        // The views own no bytes, so folder and name are copied into one full path that outlives
        // the call.
        records.append(folder.toByteArray() + name.toByteArray());
    }
    void scanFailed(const QString &description) override { scanErrors.append(description); }
    void walkFailed(const QString &description) override { walkErrors.append(description); }

    QByteArrayList folders;
    QByteArrayList records;
    QStringList scanErrors;
    QStringList walkErrors;
    std::function<void(const QByteArray &folder)> onFolder;
};

// Holds every descriptor the process may still open, under a lowered limit, until released.
class DescriptorExhaustion {
public:
    void start()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        struct rlimit low = m_saved;
        // Only the soft limit is lowered, because a lowered hard limit could not be raised again
        // without privileges. 256 keeps the filling loop short where the usual limit is large.
        low.rlim_cur = 256;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        // Duplicates standard input until the system refuses, so descriptor 0 has to be open.
        // After the loop no call in this process can open anything, on whatever thread it runs.
        for (int fd; (fd = ::dup(0)) >= 0;)
            m_held.push_back(fd);
    }
    void release()
    {
        for (int fd : m_held)
            ::close(fd);
        // Emptying the list keeps a second call from closing numbers that may by then belong to
        // other files. The tests call release from the hook and again after the walk, and the
        // destructor calls it once more.
        m_held.clear();
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    ~DescriptorExhaustion() { release(); }

private:
    struct rlimit m_saved { };
    std::vector<int> m_held;
};

// Removes a chain of nested folders "d" one level at a time, with short paths only.
void RemoveDeepChain(const QByteArray &root)
{
    // Each round empties the top folder, moves its child out to "spare", removes the top and moves
    // the child back up under the name "d". The paths used stay the same length however deep the
    // chain is.
    const QByteArray top = root + "/d";
    const QByteArray spare = root + "/spare";
    while (::access(top.constData(), F_OK) == 0) {
        for (const QString &file : QDir(QFile::decodeName(top)).entryList(QDir::Files))
            QFile::remove(QFile::decodeName(top) + u'/' + file);
        // At the deepest level there is no child to move, so the rename fails, the top is removed
        // without a successor and the loop ends.
        const bool deeper = ::rename((top + "/d").constData(), spare.constData()) == 0;
        QCOMPARE(::rmdir(top.constData()), 0);
        if (deeper)
            QCOMPARE(::rename(spare.constData(), top.constData()), 0);
    }
}

} // namespace

class TestHostileTrees : public QObject {
    Q_OBJECT

private slots:
    void init();
    void unusableLinksAreSkipped_data();
    void unusableLinksAreSkipped();
    void depthIsNoLimit();
    void listingFailureIsReported();
    void listingFailureComesAfterEarlierFolders();
    void virtualFileSystemsAreNotEntered();
    void lowOpenFilesLimitListsEverything();

private:
    QByteArray root() const { return QFile::encodeName(m_dir->path()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHostileTrees::init()
{
    // Replacing the pointer also removes the tree of the test before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHostileTrees::unusableLinksAreSkipped_data()
{
    // Each link carries a recording's name, so the scan cannot pass it by for its name. The
    // targets are a missing file, the link itself and a path through "loop", which points at
    // itself.
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("link to nothing") << QByteArray("nowhere");
    QTest::newRow("link to itself") << RecordingName("06", kTime);
    QTest::newRow("link through a loop") << QByteArray("loop/x");
}

void TestHostileTrees::unusableLinksAreSkipped()
{
    QFETCH(QByteArray, target);
    const QByteArray r = root() + '/';
    QCOMPARE(::symlink("loop", (r + "loop").constData()), 0);
    // The link's channel 06 sorts between the recordings 01 and 10. Finding 10 shows that the scan
    // went on after the link, and the empty error list that it was skipped without a report.
    QCOMPARE(::symlink(target.constData(), (r + RecordingName("06", kTime)).constData()), 0);
    QVERIFY(MakeFile(r + RecordingName("01", kTime), 8000));
    QVERIFY(MakeFile(r + RecordingName("10", kTime), 8000));

    RecordingSink sink;
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());
    QCOMPARE(sink.scanErrors, QStringList());
    const QByteArrayList expected
        = { r + RecordingName("01", kTime), r + RecordingName("10", kTime) };
    QCOMPARE(sink.records, expected);
}

void TestHostileTrees::depthIsNoLimit()
{
    constexpr int kDepth = 3000; // "d/" per level: far past the 4,096 bytes of a path
    // The recordings lie near the top, past the path limit (2,500 levels are 5,000 bytes) and at
    // the very bottom.
    const QList<int> withRecording = { 1, 2500, kDepth };
    int fd = ::open(root().constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int level = 1; level <= kDepth; ++level) {
        // Every level is made relative to the open folder above it, since a full path would be
        // refused long before the last level. The parent is closed as soon as its child is open,
        // so at most two descriptors are held.
        QCOMPARE(::mkdirat(fd, "d", 0755), 0);
        const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = below;
        QVERIFY(fd >= 0);
        if (withRecording.contains(level)) {
            const QByteArray name = RecordingName(QByteArray::number(level % 100), kTime);
            const int file = ::openat(fd, name.constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(file >= 0 && ::ftruncate(file, 8000) == 0);
            ::close(file);
        }
    }
    ::close(fd);

    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    const SearchResult result = SearchToEnd(request);
    // The chain is removed before the checks because a failed check leaves the test at once, and
    // the tree would remain too deep to remove by full paths.
    RemoveDeepChain(root());
    QCOMPARE(result.rows.size(), withRecording.size());
    QCOMPARE(result.walkFailures, 0);
    // The root counts as a folder too, which gives 3,001.
    QCOMPARE(result.foldersWalked, kDepth + 1);
    // Rows are kept newest first, so row 0 is the recording at level 3,000. Its folders alone take
    // 6,000 bytes.
    QVERIFY(result.rows.rawPath(0).size() > 2 * kDepth);
}

void TestHostileTrees::listingFailureIsReported()
{
    const QByteArray r = root() + '/';
    for (const QByteArray folder : { "a", "b", "c" }) {
        QVERIFY(MakeFolder(r + folder));
        QVERIFY(MakeFile(r + folder + '/' + kTs2Name, 8000));
    }
    // A folder that does not exist is told apart from one that cannot be opened: the first is
    // Gone, the second Failed with an error number.
    FolderListing gone;
    QVERIFY(!gone.read(r + "none/", {}));
    QCOMPARE(gone.status(), FolderListing::Status::Gone);

    DescriptorExhaustion exhaustion;
    RecordingSink sink;
    // With no descriptor left, "b" cannot be opened; that is an error, not an empty folder.
    sink.onFolder = [&](const QByteArray &folder) {
        // The folders are walked in the order of their names. The failure is therefore confined to
        // "b", and "c" shows that the walk goes on once descriptors are free.
        if (folder == r + "b/")
            exhaustion.start();
        else if (folder == r + "c/")
            exhaustion.release();
    };
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());
    exhaustion.release();
    QCOMPARE(sink.walkErrors.size(), 1);
    QVERIFY2(sink.walkErrors.first().startsWith("Cannot list " + m_dir->path() + "/b/"),
        qPrintable(sink.walkErrors.first()));
    const QByteArrayList expected = { r + "a/" + kTs2Name, r + "c/" + kTs2Name };
    QCOMPARE(sink.records, expected);

    // The same failure without a walk around it. The listing keeps its status and error, so they
    // can be read after release; EMFILE is the error for a process at its own limit.
    FolderListing exhausted;
    exhaustion.start();
    const bool listed = exhausted.read(r + "a/", {});
    exhaustion.release();
    QVERIFY(!listed);
    QCOMPARE(exhausted.status(), FolderListing::Status::Failed);
    QCOMPARE(exhausted.error(), EMFILE);
}

// What a search's source hands over, in order: each batch's rows or listing failures.
class OrderFeed : public SearchFeed {
public:
    void folderStarted(const QByteArray &folder) override
    {
        if (onFolder)
            onFolder(folder);
    }
    // Within a batch the rows are logged before the failures. A batch with neither adds no event.
    void batchFound(SearchBatch &batch) override
    {
        if (!batch.rows.isEmpty())
            events.append(QStringLiteral("rows %1").arg(batch.rows.size()));
        // Keeps the first three words, so "Cannot list /tmp/x/b/: Too many open files" becomes
        // "Cannot list /tmp/x/b/:". This needs a temporary path without spaces.
        for (const QString &error : batch.walkErrors)
            events.append(error.section(u' ', 0, 2)); // without the reason
    }

    QStringList events;
    std::function<void(const QByteArray &folder)> onFolder;
};

void TestHostileTrees::listingFailureComesAfterEarlierFolders()
{
    // "a" takes its scan a while; "b", listed meanwhile, fails. Its failure is told after the
    // rows of "a", as a walk on one thread would tell it.
    const QByteArray r = root() + '/';
    for (const QByteArray folder : { "a", "b", "c" })
        QVERIFY(MakeFolder(r + folder));
    for (int i = 0; i < 3000; ++i) {
        // Gives each file its own valid time by counting seconds and minutes from 09:10:00. For i
        // = 61 the number is 1000 + 100 + 1 = 1101, thus 09:11:01; the last, i = 2999, gives
        // 09:59:59.
        const QByteArray time = "2008112809" + QByteArray::number(1000 + i / 60 * 100 + i % 60);
        QVERIFY(MakeFile(r + "a/" + RecordingName("01", time), 8000));
    }
    QVERIFY(MakeFile(r + "c/" + kTs2Name, 8000));
    DescriptorExhaustion exhaustion;
    OrderFeed feed;
    feed.onFolder = [&](const QByteArray &folder) {
        if (folder == r + "b/")
            exhaustion.start();
        else if (folder == r + "c/")
            exhaustion.release();
    };
    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    std::atomic<bool> stop { false };
    WalkSource(request).run(feed, stop);
    exhaustion.release();
    // The event says 3000 because all rows of "a" arrive in one batch. A different order of the
    // three events would mean that the failure of "b" overtook the rows of "a".
    const QStringList expected = { "rows 3000", "Cannot list " + m_dir->path() + "/b/:", "rows 1" };
    QCOMPARE(feed.events, expected);
}

void TestHostileTrees::virtualFileSystemsAreNotEntered()
{
    const WildcardPattern pattern(QStringLiteral("*.*"));
    const int rootFd = ::open("/", O_RDONLY | O_DIRECTORY);
    QVERIFY(rootFd >= 0);
    FolderListing proc;
    FolderListing etc;
    const bool procListed = proc.readAt(rootFd, "proc", { &pattern });
    // Opened through the same root descriptor, /etc is listed, so /proc was refused for its file
    // system and not for the way it was opened.
    const bool etcListed = etc.readAt(rootFd, "etc", { &pattern });
    ::close(rootFd);
    QVERIFY(!procListed);
    QCOMPARE(proc.status(), FolderListing::Status::VirtualFileSystem);
    QVERIFY(etcListed);

    // A walk of "/" that may list only "/" and "/proc/" begins no folder inside /proc.
    RecordingSink sink;
    SearchWalk walk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink);
    // The walk starts at the machine's real root, and this keeps it from crossing the whole disk.
    // /proc stays listable as far as the hook goes, so it is the walk's own rule that keeps it
    // from being entered.
    walk.setListingFailure(
        [](const QByteArray &folder) { return folder != "/" && folder != "/proc/"; });
    walk.walk("/");
    QVERIFY(sink.folders.contains("/proc/"));
    for (const QByteArray &folder : sink.folders)
        QVERIFY2(!folder.startsWith("/proc/") || folder == "/proc/", folder.constData());
    QCOMPARE(sink.walkErrors, QStringList());
}

void TestHostileTrees::lowOpenFilesLimitListsEverything()
{
    // 300 folders are far more than the 32 descriptors allowed below, so a walk that held one open
    // for each waiting folder would fail.
    constexpr int kFolders = 300;
    constexpr int kFilesPerFolder = 30;
    const QByteArray r = root() + '/';
    for (int folder = 0; folder < kFolders; ++folder) {
        const QByteArray path = r + "f" + QByteArray::number(folder) + '/';
        QVERIFY(MakeFolder(path));
        for (int file = 0; file < kFilesPerFolder; ++file)
            QVERIFY(MakeFile(path + RecordingName(QByteArray::number(file), kTime), 8000));
    }
    QProcess process;
    // The limit is set in a shell of its own, which leaves the test process alone. The program and
    // the folder are passed as $0 and $1, so no character in them needs quoting, and exec makes
    // the exit code the program's own.
    process.start(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("ulimit -n 32 && exec \"$0\" search --path \"$1\""),
            QStringLiteral(MELKRADO_BINARY), m_dir->path() });
    QVERIFY(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    // 9,000 rows and one more line, 9,001 in all. A folder left out for want of descriptors would
    // take 30 lines away.
    QCOMPARE(out.count('\n'), kFolders * kFilesPerFolder + 1);
}

QTEST_APPLESS_MAIN(TestHostileTrees)
#include "test_hostiletrees.moc"

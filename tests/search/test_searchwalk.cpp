/*
 * Tests the folder walk at several levels: FolderListing for one folder, SearchWalk on one thread
 * with a LoggingSink, ParallelFileScans with made-up files, and whole searches through
 * SearchToEnd(). The walk asks its sink before each folder and each entry and reports rows, errors
 * and refusals to it, so the sink's log shows the exact order of events and can stop the walk at a
 * chosen point. Results of a whole search are indexed from the row found last, which is why some
 * tests reverse or count from the end. Each test gets an empty temporary folder from init().
 */
#include "searchfixture.h"

#include "search/callrecord.h"
#include "search/folderfiles.h"
#include "search/folderlisting.h"
#include "search/parallelfilescans.h"
#include "search/searchrunner.h"
#include "search/searchwalk.h"
#include "search/searchwalksink.h"
#include "search/wildcard.h"

#include "../support/searchtoend.h"

#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <functional>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

using namespace SearchFixture;

namespace {

// Every condition open: all records with a valid call time pass.
SearchCriteria OpenCriteria()
{
    CriteriaInput input;
    input.rangeStart = QDateTime(QDate(1, 1, 1), QTime(0, 0, 0));
    input.rangeEnd = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    input.includeLongDistance = input.includeLocal = true;
    input.includeOutgoing = input.includeIncoming = true;
    return MakeCriteria(input);
}

// The record a found row stands for, as the grid shows it.
CallRecord RecordOfRow(
    qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder, QByteArrayView name)
{
    // The extension decides the weight, so the byte size is worked back from it: a weighted size
    // of 960000 for a TS2, whose weight is 2, gives 480000 bytes.
    const QString nameText = QFile::decodeName(name.toByteArray());
    // The weighted size fitted when the row was found, so the file size divides it exactly.
    const qint64 size = weightedSize / SizeWeight(QStringView(nameText).right(3));
    CallRecord record;
    FillCallRecord(
        record, QFile::decodeName(folder.toByteArray()), nameText, size, textLanguage, nullptr);
    return record;
}

// Logs what the walk reports, in order; hooks let a test act at the walk's questions.
class LoggingSink : public SearchWalkSink {
public:
    bool folderStarted(const QByteArray &folder) override
    {
        // The visit is logged before the answer is given, so a folder begun after the stop still
        // appears in the events.
        events.append("folder " + folder);
        return !stopped;
    }
    bool continueScan() override
    {
        // The hook runs before the answer, so a test can change the file system between the
        // listing and the reading of an entry's size.
        if (beforeEntry)
            beforeEntry();
        return !stopped;
    }
    void rowFound(qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
        QByteArrayView name) override
    {
        // The raw bytes are logged, not decoded text, so names that are not UTF-8 can be compared
        // exactly.
        const QByteArray rawPath = folder.toByteArray() + name.toByteArray();
        events.append("record " + rawPath);
        rows.append(RowText(RecordOfRow(weightedSize, textLanguage, folder, name)));
        // The row that reaches the limit is itself kept; the walk learns of the stop only with its
        // next question.
        if (stopAfterRecords > 0 && rows.size() == stopAfterRecords)
            stopped = true;
    }
    void scanFailed(const QString &description) override
    {
        events.append("error");
        errors.append(description);
    }
    // Refusals are kept apart from errors and are not entered in the events.
    void folderRefused(const QString &description) override { refused.append(description); }

    QByteArrayList events;
    QStringList rows;
    QStringList errors;
    QStringList refused;
    bool stopped = false;
    // Zero means no limit.
    int stopAfterRecords = 0;
    std::function<void()> beforeEntry;
};

// Recording files of one folder, each 8000 bytes; the test hears of every size read.
class HeardFiles : public FolderFiles {
public:
    HeardFiles(int count, std::function<void(int index)> sizeRead)
        : m_sizeRead(std::move(sizeRead))
    {
        // The channel is the last digit of the index, so names repeat from the eleventh file on.
        for (int i = 0; i < count; ++i)
            m_names.append(RecordingName(QByteArray::number(i % 10), "20081128093015"));
    }
    int count() const override { return int(m_names.size()); }
    QByteArrayView name(int index) const override { return m_names.at(index); }
    SizeRead size(int index, qint64 *size, int *) const override
    {
        // The callback runs in the thread that scans and before the size is given, so a test can
        // hold a scan at a chosen file by blocking in it.
        m_sizeRead(index);
        *size = 8000;
        return SizeRead::Read;
    }

private:
    QByteArrayList m_names;
    std::function<void(int)> m_sizeRead;
};

QByteArrayList Records(const QByteArrayList &events)
{
    QByteArrayList records;
    for (const QByteArray &event : events) {
        // Seven is the length of the word and its blank, so what remains is the raw path.
        if (event.startsWith("record "))
            records.append(event.mid(7));
    }
    return records;
}

} // namespace

class TestSearchWalk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void exampleTreeInGridOrderWithTotals();
    void listingOrderIgnoresCaseAndVisitsOwnFilesFirst();
    void longNamesFoldOnlyTheLetters();
    void hiddenFoldersLinksAndPipes();
    void scanErrorSkipsOnlyThatFile_data();
    void scanErrorSkipsOnlyThatFile();
    void fileVanishingBeforeItsSize();
    void failedListingIsEmpty();
    void namesThatAreNotUtf8();
    void hundredThousandFilesInOneFolder();
    void emptyFileTypeFindsNothing();
    void stopTakesEffectBeforeTheNextEntry();
    void criteriaFilterRecords();
    void otherVolumeIsLeftAlone();
    void threadedScansListWhatOneThreadLists();
    void threadedSearchStops();
    void stopStartsNoFurtherDrive();
    void stoppedScansKeepAPrefixOfTheWalk();
    void totalsTexts_data();
    void totalsTexts();
    void totalsAreSummedExactly();

private:
    QByteArray root() const { return QFile::encodeName(m_dir->path()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSearchWalk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSearchWalk::exampleTreeInGridOrderWithTotals()
{
    QVERIFY(MakeExampleTree(root()));
    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    const SearchResult result = SearchToEnd(request);

    QCOMPARE(result.rows.size(), 2);
    const QString base = m_dir->path() + u'/';
    QCOMPARE(result.rows.rowText(0),
        "12\t6025\t2008-12-01 17:45:02\t00:02:00\t88123456\tDialOut\t1\t6025\tCity\t" + base
            + "sub/" + QString::fromLatin1(kTs4Name));
    QCOMPARE(result.rows.rowText(1),
        "03\t8001\t2008-11-28 09:30:15\t00:02:00\t075512345678\tIncoming\t2\t8001\tDDD\t" + base
            + QString::fromLatin1(kTs2Name));
    QCOMPARE(result.totals.recordCount, 2);
    // The TS2 of two minutes and the TS4 of two minutes each weigh 960000, at 8000 weighted bytes
    // a second.
    QCOMPARE(result.totals.totalWeightedSize, 1920000);
    QCOMPARE(result.totals.countText(), QStringLiteral("2"));
    QCOMPARE(result.totals.durationText(), QStringLiteral("00:04:00"));
    QCOMPARE(result.totals.sizeText(), QStringLiteral("1.83 MB"));
    // The root counts as a folder walked, next to "sub".
    QCOMPARE(result.foldersWalked, 2);
}

void TestSearchWalk::listingOrderIgnoresCaseAndVisitsOwnFilesFirst()
{
    const QByteArray r = root() + '/';
    const QByteArray time = "20081128093015";
    for (const QByteArray channel : { "b", "a", "A" })
        QVERIFY(MakeFile(r + RecordingName(channel, time)));
    // Upper-case folding puts "_" after the letters, as the original file system lists it.
    for (const QByteArray folder : { "beta", "_under", "Alpha" }) {
        QVERIFY(MakeFolder(r + folder));
        QVERIFY(MakeFile(r + folder + '/' + RecordingName("1", time)));
    }
    QVERIFY(MakeFolder(r + "Alpha/deep"));
    QVERIFY(MakeFile(r + "Alpha/deep/" + RecordingName("2", time)));

    LoggingSink sink;
    // The walk visits a folder's own files, then each sub-folder with everything below it before
    // the next one, so "Alpha/deep/" comes ahead of "beta/". Of two names that differ only in
    // case, the one with the smaller raw bytes comes first: "A" before "a".
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());
    const QByteArrayList expected = {
        "folder " + r,
        "record " + r + RecordingName("A", time),
        "record " + r + RecordingName("a", time),
        "record " + r + RecordingName("b", time),
        "folder " + r + "Alpha/",
        "record " + r + "Alpha/" + RecordingName("1", time),
        "folder " + r + "Alpha/deep/",
        "record " + r + "Alpha/deep/" + RecordingName("2", time),
        "folder " + r + "beta/",
        "record " + r + "beta/" + RecordingName("1", time),
        "folder " + r + "_under/",
        "record " + r + "_under/" + RecordingName("1", time),
    };
    QCOMPARE(sink.events, expected);
}

// Names are folded eight bytes at a time; the bytes next to "a" and "z" must stay as they are.
void TestSearchWalk::longNamesFoldOnlyTheLetters()
{
    // The names are longer than eight bytes, so both a full block and the bytes after it are
    // folded. Taking 0x20 off the neighbours of the letters would turn "`" into "@" and "{" into
    // "[" and move both forward in the list. The last literal is split because the "a" after \xa9
    // would be read as another hex digit.
    const QByteArrayList expected = { "@aaaaaaaaa", "Mmiddle-name", "Zzzzzzzzzz", "zzzzzzzzzz",
        "_xxxxxxxxx", "`aaaaaaaaa", "{aaaaaaaaa",
        "\xc3\xa9"
        "aaaaaaaa" };
    for (const QByteArray &name : expected)
        QVERIFY(MakeFolder(root() + '/' + name));
    FolderListing listing;
    QVERIFY(listing.read(root(), FolderListing::Options {}));
    QByteArrayList listed;
    for (int i = 0; i < listing.folderCount(); ++i)
        listed.append(listing.folderName(i));
    QCOMPARE(listed, expected);
}

void TestSearchWalk::hiddenFoldersLinksAndPipes()
{
    const QByteArray r = root() + '/';
    // The folder holds a valid recording, so its absence from the result shows that hidden folders
    // are not entered.
    QVERIFY(MakeFolder(r + ".hidden"));
    QVERIFY(MakeFile(r + ".hidden/" + kTs2Name, 8000));
    QVERIFY(MakeFolder(r + "sub"));
    QVERIFY(MakeFile(r + "sub/" + kTs4Name, 8000));
    // Following this link would list the sub-folder's recording twice, and following the one
    // below, which points to its own folder, would not end.
    QVERIFY(::symlink("sub", (r + "linked").constData()) == 0);
    QVERIFY(::symlink(".", (r + "sub/loop").constData()) == 0);
    QVERIFY(::symlink(("sub/" + kTs4Name).constData(),
                (r + RecordingName("7", "20081128093015", "TS4")).constData())
        == 0);
    // A pipe with a recording's name must give neither a row nor an error.
    QVERIFY(::mkfifo((r + RecordingName("8", "20081128093015")).constData(), 0644) == 0);

    LoggingSink sink;
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());
    QCOMPARE(sink.errors, QStringList());
    const QByteArrayList expected = {
        r + RecordingName("7", "20081128093015", "TS4"), // a link to a file is that file
        r + "sub/" + kTs4Name,
    };
    QCOMPARE(Records(sink.events), expected);
    // 8000 bytes at weight 4 are 32000, or four seconds. The link's own size is only the length of
    // its target text and would come to less than a second.
    QVERIFY(sink.rows.first().contains(QStringLiteral("\t00:00:04\t"))); // the target's size
    QCOMPARE(sink.events.count("folder " + r + "sub/"), 1);
}

void TestSearchWalk::scanErrorSkipsOnlyThatFile_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("message");
    // Twice a gigabyte does not fit a signed 32-bit weighted size.
    QTest::newRow("weighted size beyond 32 bits") << qint64(1073741824) << "is too large to list";
}

void TestSearchWalk::scanErrorSkipsOnlyThatFile()
{
    QFETCH(qint64, size);
    QFETCH(QString, message);
    const QByteArray r = root() + '/';
    // Doubled, 1073741824 is 2147483648, one more than a signed 32-bit value can hold. The file
    // lies between 01 and 09 in listing order, so 09 is listed only if the folder's scan goes on
    // after the error.
    QVERIFY(MakeFile(r + RecordingName("05", "20081128093015"), size));
    QVERIFY(MakeFile(r + RecordingName("01", "20081128093015"), 800));
    QVERIFY(MakeFile(r + RecordingName("09", "20081128093015"), 800));
    QVERIFY(MakeFolder(r + "sub"));
    QVERIFY(MakeFile(r + "sub/" + kTs4Name, 800));

    LoggingSink sink;
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());
    QCOMPARE(sink.errors.size(), 1);
    QVERIFY2(sink.errors.first().contains(message), qPrintable(sink.errors.first()));
    const QByteArrayList expected = { r + RecordingName("01", "20081128093015"),
        r + RecordingName("09", "20081128093015"), r + "sub/" + kTs4Name };
    QCOMPARE(Records(sink.events), expected);
}

void TestSearchWalk::fileVanishingBeforeItsSize()
{
    const QByteArray r = root() + '/';
    const QByteArray first = RecordingName("01", "20081128093015");
    const QByteArray second = RecordingName("02", "20081128093015");
    QVERIFY(MakeFile(r + first, 100));
    QVERIFY(MakeFile(r + second, 100));
    LoggingSink sink;
    int entries = 0;
    // The second entry's file goes away while the walk yields before it.
    sink.beforeEntry = [&] {
        // The names were already read when this hook runs, so the walk still holds the second one
        // and finds out only when it asks for the size. The counter makes the removal happen once.
        if (++entries == 2)
            QVERIFY(::unlink((r + second).constData()) == 0);
    };
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());
    QCOMPARE(Records(sink.events), QByteArrayList { r + first });
    // A size that cannot be read is reported as an error that names the file, not passed over in
    // silence.
    QCOMPARE(sink.errors.size(), 1);
    QVERIFY(sink.errors.first().contains(QString::fromLatin1(second)));
}

void TestSearchWalk::failedListingIsEmpty()
{
    const QByteArray r = root() + '/';
    for (const QByteArray folder : { "a", "bad", "c" }) {
        QVERIFY(MakeFolder(r + folder));
        QVERIFY(MakeFile(r + folder + '/' + kTs2Name, 100));
    }
    QVERIFY(MakeFolder(r + "bad/below"));
    QVERIFY(MakeFile(r + "bad/below/" + kTs4Name, 100));

    LoggingSink sink;
    SearchWalk walk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink);
    // The walk hands the test each folder with its trailing slash, so the comparison needs the
    // slash too.
    walk.setListingFailure([&](const QByteArray &folder) { return folder == r + "bad/"; });
    walk.walk(root());
    const QByteArrayList expected = { r + "a/" + kTs2Name, r + "c/" + kTs2Name };
    // Neither the refused folder's own recording nor the one in "bad/below" is listed, since a
    // folder without a listing has no known sub-folders. Its sibling "c" is still visited.
    QCOMPARE(Records(sink.events), expected);
    QCOMPARE(sink.errors, QStringList());
    QCOMPARE(sink.refused.size(), 1); // told apart, for the tool to name
    QVERIFY2(sink.refused.first().contains(QFile::decodeName(r + "bad/")),
        qPrintable(sink.refused.first()));

    LoggingSink rootSink;
    SearchWalk rootWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, rootSink);
    rootWalk.setListingFailure([](const QByteArray &) { return true; });
    rootWalk.walk(root());
    // The visit of the root is announced before the listing is tried, so this event remains even
    // when nothing can be read.
    QCOMPARE(rootSink.events, QByteArrayList { "folder " + r });
}

void TestSearchWalk::namesThatAreNotUtf8()
{
    const QByteArray folder = root() + "/\xff\xfe";
    // The literal is split after \xe9 because the following 1 is a hex digit and would become part
    // of the escape.
    const QByteArray name = "03-80\xe9"
                            "1-A-075512345678-2-8001-20081128093015.TS2";
    QVERIFY(MakeFolder(folder));
    QVERIFY(MakeFile(folder + '/' + name, 480000));

    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    const SearchResult result = SearchToEnd(request);
    QCOMPARE(result.rows.size(), 1);
    // The row has to keep the original bytes. Decoding replaces the bad byte by U+FFFD, and a path
    // encoded again from that text would name another file.
    QCOMPARE(result.rows.rawPath(0).toByteArray(), folder + '/' + name);
    QVERIFY(result.rows.rowBytes(0).toByteArray().endsWith(folder + '/' + name));
    QVERIFY(result.rows.rowText(0).startsWith(QString::fromUtf8("03\t80\xef\xbf\xbd"
                                                                "1\t")));
    struct stat info;
    // The kept path still opens the real file, which is what later use of a row depends on.
    QCOMPARE(::stat(result.rows.rawPath(0).toByteArray().constData(), &info), 0);
}

void TestSearchWalk::hundredThousandFilesInOneFolder()
{
    const QByteArray r = root() + '/';
    constexpr int kFiles = 100000;
    for (int i = 0; i < kFiles; ++i) {
        // Each number gives a different name, so the strict comparison of neighbours below also
        // shows that no row appears twice.
        const QByteArray channel = QByteArray::number(i);
        QVERIFY(MakeFile(r + RecordingName(channel, "20081128093015")));
    }
    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    const SearchResult result = SearchToEnd(request);
    QCOMPARE(result.rows.size(), kFiles);
    QCOMPARE(result.totals.recordCount, kFiles);
    // Found in name order, so the grid shows them in the reverse of it.
    for (qsizetype i = 1; i < result.rows.size(); ++i)
        QVERIFY(result.rows.rawPath(i - 1).toByteArray() > result.rows.rawPath(i).toByteArray());
}

void TestSearchWalk::emptyFileTypeFindsNothing()
{
    QVERIFY(MakeExampleTree(root()));
    LoggingSink sink;
    // An empty pattern matches no file, yet folders are still visited. The command-line tool
    // refuses such a type before it comes to a walk.
    SearchWalk(OpenCriteria(), QString(), kEnglishBase, sink).walk(root());
    const QByteArrayList expected = { "folder " + root() + '/', "folder " + root() + "/sub/" };
    QCOMPARE(sink.events, expected);
}

void TestSearchWalk::stopTakesEffectBeforeTheNextEntry()
{
    const QByteArray r = root() + '/';
    for (const QByteArray channel : { "01", "02", "03" })
        QVERIFY(MakeFile(r + RecordingName(channel, "20081128093015")));
    for (const QByteArray folder : { "x", "y" }) {
        QVERIFY(MakeFolder(r + folder));
        QVERIFY(MakeFile(r + folder + '/' + kTs2Name));
    }
    LoggingSink sink;
    sink.stopAfterRecords = 2;
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());
    // The second row sets the stop, and the question before the third entry ends the scan of this
    // folder.
    QCOMPARE(sink.rows.size(), 2);
    // The remaining sub-folders still begin their visit, and each ends it at once.
    const QByteArrayList expected = {
        "folder " + r,
        "record " + r + RecordingName("01", "20081128093015"),
        "record " + r + RecordingName("02", "20081128093015"),
        "folder " + r + "x/",
        "folder " + r + "y/",
    };
    QCOMPARE(sink.events, expected);
}

void TestSearchWalk::criteriaFilterRecords()
{
    QVERIFY(MakeExampleTree(root()));
    SearchCriteria criteria = OpenCriteria();
    // The slot is set directly, past MakeCriteria(), so a single text condition is tested together
    // with the file type.
    criteria[SearchCriteria::ChannelSlot] = QStringLiteral("12");
    LoggingSink sink;
    SearchWalk(criteria, QStringLiteral("*.TS4"), kEnglishBase, sink).walk(root());
    QCOMPARE(Records(sink.events), QByteArrayList { root() + "/sub/" + kTs4Name });
    LoggingSink typed;
    // The name matches although the pattern is in lower case, while the call in the other case
    // above found its file too.
    SearchWalk(OpenCriteria(), QStringLiteral("*.ts2"), kEnglishBase, typed).walk(root());
    QCOMPARE(Records(typed.events), QByteArrayList { root() + '/' + kTs2Name });
}

void TestSearchWalk::otherVolumeIsLeftAlone()
{
    QVERIFY(MakeExampleTree(root()));
    const WildcardPattern pattern(QStringLiteral("*.*"));
    struct stat info;
    QCOMPARE(::stat(root().constData(), &info), 0);
    FolderListing same;
    // The options hold the pattern's address, so the pattern has to outlive each read. The device
    // number is the walk's own, and the sub-folder is on it.
    QVERIFY(same.read(root() + '/', { &pattern, true, info.st_dev }));
    QCOMPARE(same.folderCount(), 1);
    QCOMPARE(same.fileCount(), 1);
    // A sub-folder whose device differs from the walk's is the root of another volume.
    FolderListing other;
    // No second volume needs to be mounted: claiming a different device for the walk makes the
    // real sub-folder look foreign.
    QVERIFY(other.read(root() + '/', { &pattern, true, dev_t(info.st_dev + 1) }));
    QCOMPARE(other.folderCount(), 0);
    // Only sub-folders are held back by the device; the folder's own recording stays in the
    // listing.
    QCOMPARE(other.fileCount(), 1);
}

// A tree of many small folders, some with a file that ends their scan.
static void MakeWideTree(const QByteArray &root)
{
    for (int folder = 0; folder < 150; ++folder) {
        const QByteArray path = root + "/f" + QByteArray::number(folder);
        QVERIFY(MakeFolder(path));
        for (int file = 0; file < 12; ++file) {
            // 7 and 12 have no common factor, so the channels 0 to 11 each occur once but are
            // created out of order: 0, 7, 2, 9 and so on. A listing that kept the order of
            // creation would be noticed.
            const QByteArray channel = QByteArray::number(file * 7 % 12);
            QVERIFY(MakeFile(path + '/' + RecordingName(channel, "20081128093015"), file * 100));
        }
        // Folders 3, 43, 83 and 123 get a file too large for a weighted size, hence four errors.
        // The name 5x puts it between other recordings.
        if (folder % 40 == 3)
            QVERIFY(MakeFile(path + '/' + RecordingName("5x", "20081128093015"), 1073741824));
    }
}

void TestSearchWalk::threadedScansListWhatOneThreadLists()
{
    MakeWideTree(root());
    LoggingSink sink;
    SearchWalk(OpenCriteria(), QStringLiteral("*.*"), kEnglishBase, sink).walk(root());

    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    QStringList errors;
    SearchObserver observer;
    observer.scanFailed = [&](const QString &description) { errors.append(description); };
    const SearchResult result = SearchToEnd(request, observer);

    QStringList gridOrder;
    for (qsizetype i = 0; i < result.rows.size(); ++i)
        gridOrder.append(result.rows.rowText(i));
    // The sink collected rows as they were found, while the search result starts with the row
    // found last.
    std::reverse(sink.rows.begin(), sink.rows.end());
    QCOMPARE(gridOrder, sink.rows);
    QCOMPARE(errors, sink.errors);
    QCOMPARE(errors.size(), 4);
    // 150 folders and the root.
    QCOMPARE(result.foldersWalked, 151);
}

void TestSearchWalk::threadedSearchStops()
{
    MakeWideTree(root());
    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    const SearchResult everything = SearchToEnd(request);
    SearchObserver observer;
    qint32 foundAtStop = -1;
    observer.progress = [&](qint64, qint32 records) {
        // Only the first report of at least 30 records is remembered, because the count may grow
        // further before the stop takes effect. With 12 good files in a folder, 30 takes more than
        // two folders.
        if (foundAtStop < 0 && records >= 30)
            foundAtStop = records;
    };
    observer.stopRequested = [&] { return foundAtStop >= 0; };
    const SearchResult result = SearchToEnd(request, observer);
    // Every row handed over before the stop is kept, at its place in the listing.
    QVERIFY(foundAtStop >= 30);
    // Rows may still arrive after the stop, so the result can hold more than the count seen then,
    // but not all 1800.
    QVERIFY(result.rows.size() >= foundAtStop);
    QVERIFY(result.rows.size() < everything.rows.size());
    // Counting starts at the row found last, so the earliest rows are at the end of both results.
    // With 1800 in all, 50 kept and 36 seen at the stop, rows 14 to 49 are compared with rows 1764
    // to 1799.
    const qsizetype offset = everything.rows.size() - result.rows.size();
    for (qsizetype i = result.rows.size() - foundAtStop; i < result.rows.size(); ++i)
        QCOMPARE(result.rows.rowText(i), everything.rows.rowText(offset + i));
    QCOMPARE(result.totals.recordCount, result.rows.size());
}

void TestSearchWalk::stopStartsNoFurtherDrive()
{
    const QByteArray driveA = root() + "/a";
    const QByteArray driveB = root() + "/b";
    QVERIFY(MakeFolder(driveA) && MakeFolder(driveA + "/sub") && MakeFolder(driveB));
    QVERIFY(MakeFile(driveA + "/sub/" + kTs2Name, 800));
    QVERIFY(MakeFile(driveB + '/' + kTs4Name, 800));
    SearchRequest request;
    request.driveRoots = { QFile::decodeName(driveA), QFile::decodeName(driveB) };
    request.criteria = OpenCriteria();
    SearchObserver observer;
    qint64 folders = 0;
    observer.progress = [&](qint64 walked, qint32) { folders = walked; };
    // The first drive has two folders, so the stop is asked for as soon as its last folder has
    // been begun.
    observer.stopRequested = [&] { return folders >= 2; };
    const SearchResult result = SearchToEnd(request, observer);
    // A third folder would mean that the second drive was started.
    QCOMPARE(result.foldersWalked, 2);
    // The stop comes before the recording in "a/sub" is scanned, so the first drive gives no row
    // either.
    QCOMPARE(result.rows.size(), 0);
}

void TestSearchWalk::stoppedScansKeepAPrefixOfTheWalk()
{
    // "a" is scanned on one worker while "b", after it in the walk, ends on the other; the stop
    // comes in the middle of "a". Rows of "b" without the rest of "a" would leave a hole.
    std::mutex mutex;
    std::condition_variable bScanned;
    bool bDone = false;
    std::atomic<bool> stop { false };
    std::vector<QByteArray> delivered;
    const SearchCriteria criteria = OpenCriteria();
    {
        // Two workers are needed: the scan of "/a/" blocks until "/b/" has gone far enough, and a
        // single worker would wait for itself. The inner block destroys the scans before the lock,
        // the flags and the list they refer to.
        ParallelFileScans scans(
            criteria, kEnglishBase, 2, stop, [&](ParallelFileScans::Outcome &outcome) {
                for (qsizetype i = 0; i < outcome.rows.size(); ++i)
                    delivered.push_back(outcome.rows.rawPath(i).toByteArray());
            });
        scans.submit("/a/", std::make_unique<HeardFiles>(3, [&](int index) {
            if (index != 0)
                return;
            // The first file of "/a/" waits here for the last size of "/b/". Testing the flag
            // inside the wait covers the case where "/b/" signalled before this thread began to
            // wait.
            std::unique_lock<std::mutex> lock(mutex);
            bScanned.wait(lock, [&] { return bDone; });
            // The size asked for is still answered after this, so the first row of "/a/" is
            // complete; the scan sees the stop before its second file.
            stop = true;
        }));
        scans.submit("/b/", std::make_unique<HeardFiles>(2, [&](int index) {
            if (index != 1)
                return;
            std::lock_guard<std::mutex> lock(mutex);
            bDone = true;
            bScanned.notify_all();
        }));
        // The outcomes must all have been handed over before the list is read.
        scans.finish();
    }
    // One row of "/a/" and none of "/b/", although both of its files were scanned: what follows an
    // incomplete folder in the walk is dropped.
    QCOMPARE(int(delivered.size()), 1);
    QVERIFY(delivered.front().startsWith("/a/"));
}

void TestSearchWalk::totalsTexts_data()
{
    QTest::addColumn<qint64>("weighted");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("size");
    // Without any rows the size is still given in KB with two decimals, not as an empty text.
    QTest::newRow("nothing") << qint64(0) << "00:00:00"
                             << "0.00 KB";
    QTest::newRow("one TS2 of 480,000 bytes") << qint64(960000) << "00:02:00"
                                              << "937.50 KB";
    // Part seconds are added up before they are cut: each file weighs 12000 and lasts 1.5 seconds,
    // and two of them give 3, not 2.
    QTest::newRow("two 6,000-byte TS2 last 3 seconds") << qint64(24000) << "00:00:03"
                                                       << "23.44 KB";
    // The unit is chosen before rounding. 1048575 is below 1048576 and stays in KB, where 1023.999
    // rounds to 1024.00. The time, 131.07 seconds, is cut to 131.
    QTest::newRow("just below a megabyte") << qint64(1048575) << "00:02:11"
                                           << "1024.00 KB";
    // 120000 seconds are 33 hours and 20 minutes; the hours are not turned into days.
    QTest::newRow("hours grow past a day") << qint64(120000) * 8000 << "33:20:00"
                                           << "915.53 MB";
    // The cast stands on the first factor so that the whole product is computed in 64 bits;
    // 3221225472 does not fit a signed 32-bit value.
    QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << "111:50:53"
                               << "3.00 GB";
}

void TestSearchWalk::totalsTexts()
{
    QFETCH(qint64, weighted);
    QFETCH(QString, duration);
    QFETCH(QString, size);
    QCOMPARE(SearchTotals::TotalDurationText(weighted), duration);
    QCOMPARE(SearchTotals::TotalSizeText(weighted), size);
}

void TestSearchWalk::totalsAreSummedExactly()
{
    // Single precision stops growing at 2^24; every added unit must count.
    SearchTotals totals;
    // In single precision 16777216 + 1 is again 16777216, so none of the units added below would
    // be seen.
    totals.add(16777216);
    for (int i = 0; i < 8000; ++i)
        totals.add(1);
    QCOMPARE(totals.totalWeightedSize, qint64(16785216));
    // 16785216 / 8000 is 2098.15 seconds, or 00:34:58. Without the 8000 single units it would be
    // 2097.15 seconds and the text would end in 57, so the loss would show here too.
    QCOMPARE(totals.durationText(), QStringLiteral("00:34:58"));
    QCOMPARE(totals.recordCount, 8001);
}

QTEST_APPLESS_MAIN(TestSearchWalk)
#include "test_searchwalk.moc"

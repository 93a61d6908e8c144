// Recordings and folders that vanish or turn unreadable under the client's feet: between the
// search and the click, between the click and the double click, during Save as WAV, and folders
// and files that disappear while a search runs. Root reads everything, so "unreadable" is a
// folder, a dangling link or a link to memory that cannot be read in the recording's place.
#include "audio/playerchoice.h"
#include "faultsupport.h"

#include "audio/playbackhost.h"
#include "audio/recordingdecode.h"
#include "audio/recordplayback.h"
#include "audio/wavexport.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "search/searchrunner.h"
#include "search/searchwalk.h"
#include "search/searchwalksink.h"

#include "../support/searchtoend.h"
#include "../support/testcontext.h"
#include <QTemporaryDir>

#include <QtTest>

#include <unistd.h>

using namespace FaultSupport;

namespace {

// Drives real searches, playback and WAV export over temporary recordings and breaks one file or
// folder at a chosen moment. The tests about clicking and saving are run once per table row, and
// most rows name a fault that is put in the recording's place between two steps. The search tests
// instead act from inside the running walk, through a progress callback or a sink that is asked
// before each entry. Fake desktop and player objects record what would have reached the user, so
// silence can be checked as well as messages. Each test starts from a fresh folder pair, so damage
// never carries over.
enum class Fault { Deleted, ReplacedByFolder, DanglingLink, Unreadable };

// Puts the fault at path, where a file must exist when it is called. A failed QVERIFY here returns
// from this function only: the test is marked as failed, but its caller runs on.
void Apply(Fault fault, const QString &path)
{
    // The name has to be free first, as mkdir and symlink both fail on one that is taken.
    QVERIFY(QFile::remove(path));
    switch (fault) {
    case Fault::Deleted:
        break;
    case Fault::ReplacedByFolder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Fault::DanglingLink:
        // The folder still lists this name, but following it leads to no file, so
        // QFileInfo::isFile() is false for it.
        QVERIFY(::symlink("/nonexistent/recording.TS2", QFile::encodeName(path).constData()) == 0);
        break;
    case Fault::Unreadable:
        QVERIFY(MakeUnreadableFile(path));
        break;
    }
}

// Fills the table shared by the tests that run against all four faults. A new Fault value needs a
// row here and a case in Apply. The column name must match the variable in QFETCH, which looks it
// up by that text.
void AddFaultRows()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("deleted") << Fault::Deleted;
    QTest::newRow("replaced by a folder") << Fault::ReplacedByFolder;
    QTest::newRow("dangling link") << Fault::DanglingLink;
    QTest::newRow("unreadable") << Fault::Unreadable;
}

// Criteria wide enough for the names RecordingName makes: their stamps lie in 2024, inside the
// range, and all four include flags are on. A row that is absent from a result is therefore due to
// the fault and not to the filter.
SearchCriteria EveryRecord()
{
    CriteriaInput input;
    input.rangeStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    input.rangeEnd = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59));
    input.includeLongDistance = input.includeLocal = true;
    input.includeOutgoing = input.includeIncoming = true;
    return MakeCriteria(input);
}

// Builds a name whose first field and time stamp both follow the index: 1 gives
// 01-100-A-0755-1-200-20240101120001.TS2, stamped 12:00:01. The remainder by 60 keeps the last two
// digits a valid second, so indexes 60 apart share a stamp and differ only in the first field.
QString RecordingName(int index, const QString &type = QStringLiteral("TS2"))
{
    return QStringLiteral("%1-100-A-0755-1-200-2024010112%2.%3")
        .arg(index, 2, 10, QLatin1Char('0'))
        .arg(index % 60, 4, 10, QLatin1Char('0'))
        .arg(type);
}

// A player window without a window. It keeps each path it is handed, in order, and the last size
// text, and it counts as playing only when the path led to a regular file at that moment.
class FakeHost : public PlaybackHost {
public:
    bool isPlayerPlaying() const override { return m_playing; }
    void stopPlayer() override { m_playing = false; }
    void setPlayerFileName(const QString &path) override
    {
        files.append(path);
        m_playing = QFileInfo(path).isFile();
    }
    void setWindowCaption(const QString &) override { }
    void setSizeText(const QString &text) override { sizeText = text; }
    void showPlayerNotice(const QString &, const QString &) override { }
    void setBusyPointer(bool) override { }

    QStringList files;
    QString sizeText;

private:
    bool m_playing = false;
};

// Hears a walk like the window does; its scan question can act at a chosen entry.
class CountingSink : public SearchWalkSink {
public:
    bool folderStarted(const QByteArray &) override { return true; }
    bool continueScan() override
    {
        // The count goes up before it is compared, so actAt is 1-based: 2 acts ahead of the second
        // question. The default of -1 is never reached, and the action runs at most once.
        if (++m_asked == actAt && act)
            act();
        return true;
    }
    void rowFound(qint32, LanguageBlock, QByteArrayView folder, QByteArrayView name) override
    {
        // Folder and name are joined without a separator, so the folder is expected to end in "/".
        // The views are turned into a string of our own here, so nothing depends on their bytes
        // after the call.
        found.append(QFile::decodeName(folder.toByteArray() + name.toByteArray()));
    }
    void scanFailed(const QString &description) override { failures.append(description); }

    int actAt = -1;
    std::function<void()> act;
    QStringList found;
    QStringList failures;

private:
    int m_asked = 0;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestVanishing : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test finds a test's table by the _data suffix, so both names must change together.
    void goneBetweenSearchAndClick_data() { AddFaultRows(); }
    void goneBetweenSearchAndClick();
    void goneBetweenClickAndDoubleClick_data();
    void goneBetweenClickAndDoubleClick();
    void goneDuringSaveAsWav_data() { AddFaultRows(); }
    void goneDuringSaveAsWav();
    void folderVanishesDuringSearch();
    void searchRootVanishes();
    void fileVanishesDuringScan();

private:
    QString m_folder; // the program folder, ending in "/"
    QString makeRecording(const QString &name, int bytes = 16000);
    QString searchOne();

    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds no trailing "/", unlike m_folder; whoever appends a name adds the slash.
    QString m_recordings;
    FakeDesktop m_desktop;
};

// Qt Test runs this before each table row, not just once per test. The program folder and the
// recordings are siblings, so files written by playback never turn up in a search of the
// recordings.
void TestVanishing::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("program"))));
    m_folder = m_dir->filePath(QStringLiteral("program/"));
    m_recordings = m_dir->filePath(QStringLiteral("rec"));
    QVERIFY(QDir().mkpath(m_recordings));
    m_desktop.clearCalls();
}

void TestVanishing::cleanup()
{
    // Destroying the QTemporaryDir deletes its tree, together with whatever Apply left in it.
    m_dir.reset();
}

// Writes a recording and returns its path, or an empty string when the write fails, which callers
// can check. The noise is derived from the name, so the same name gives the same call on each run.
QString TestVanishing::makeRecording(const QString &name, int bytes)
{
    const QString path = m_recordings + u'/' + name;
    if (!WriteFile(path, NoiseBytes(bytes, quint32(qHash(name)))))
        return QString();
    return path;
}

// The one row a search of the recordings folder lists: its path as the grid holds it.
QString TestVanishing::searchOne()
{
    SearchRequest request;
    request.path = m_recordings;
    request.criteria = EveryRecord();
    const SearchResult result = SearchToEnd(request);
    // No row and several rows both give an empty string, so the caller's isEmpty() check also
    // catches a search that lists too much.
    return result.rows.size() == 1 ? QFile::decodeName(result.rows.rawPath(0).toByteArray())
                                   : QString();
}

// The path comes from a search and not from makeRecording, so the click gets exactly what the grid
// would hand it. The system's player is tried first, then the embedded one, against the same
// broken path.
void TestVanishing::goneBetweenSearchAndClick()
{
    QFETCH(Fault, fault);
    QVERIFY(!makeRecording(RecordingName(1)).isEmpty());
    const QString path = searchOne();
    QVERIFY(!path.isEmpty());
    Apply(fault, path);

    FakeHost host;
    PlayerChoice player;
    player.type = PlayerChoice::SystemDefault;
    RecordPlayback playback(TestContext(m_desktop, m_folder), host, player);
    playback.click(path, true);
    // A recording that is gone keeps its path as the file to play and raises no message; only the
    // unreadable one is swapped for the marker.
    QCOMPARE(playback.fileToPlay() == path, fault != Fault::Unreadable);
    if (fault == Fault::Unreadable) {
        // A file that is there but cannot be read is reported in plain words.
        QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 1);
        const QString message
            = m_desktop.callsTo(QStringLiteral("messageBox")).first().arguments.first();
        QCOMPARE(message, QStringLiteral("\"%1\" could not be read.").arg(path));
        QCOMPARE(playback.fileToPlay(), RecordPlayback::kMissingFileMarker);
    } else {
        QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
    }
    // Neither a playback WAV nor the intermediate file may be left in the program folder after a
    // click that had nothing to convert.
    QVERIFY(!QFile::exists(m_folder + RecordPlayback::kPlaybackWavName));
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("Ts.lam")));
    // In three of the four rows the file to play is still the broken path, so the double click
    // itself has to notice that and open nothing.
    playback.doubleClick();
    QCOMPARE(m_desktop.countOf(QStringLiteral("openWithDefaultProgram")), 0);

    // With the embedded player the row shows that the recording is not there.
    const PlayerChoice embeddedPlayer;
    RecordPlayback embedded(TestContext(m_desktop, m_folder), host, embeddedPlayer);
    embedded.click(path, true);
    if (fault != Fault::Unreadable)
        QCOMPARE(host.sizeText, CatalogueTextIn(kEnglishBase, 272));
    embedded.doubleClick();
    // The host is shared by both playbacks, so this covers every path either of them handed over.
    // An empty list passes too.
    for (const QString &file : std::as_const(host.files))
        QVERIFY2(!QFileInfo(file).isFile(), qPrintable(file));
}

// victimIsPlaybackFile chooses whether the fault hits the file the click prepared or the recording
// itself; plays tells whether the double click should still open something.
void TestVanishing::goneBetweenClickAndDoubleClick_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("victimIsPlaybackFile");
    QTest::addColumn<bool>("plays");
    // A TS2 recording was converted at the click: its playback file still plays.
    QTest::newRow("TS2, recording deleted") << "TS2" << Fault::Deleted << false << true;
    QTest::newRow("TS2, Test.wav replaced by a folder")
        << "TS2" << Fault::ReplacedByFolder << true << false;
    QTest::newRow("TS2, Test.wav deleted") << "TS2" << Fault::Deleted << true << false;
    // A wav recording is played where it lies.
    QTest::newRow("wav, deleted") << "wav" << Fault::Deleted << false << false;
    QTest::newRow("wav, replaced by a folder")
        << "wav" << Fault::ReplacedByFolder << false << false;
    QTest::newRow("wav, dangling link") << "wav" << Fault::DanglingLink << false << false;
}

void TestVanishing::goneBetweenClickAndDoubleClick()
{
    QFETCH(QString, type);
    QFETCH(Fault, fault);
    QFETCH(bool, victimIsPlaybackFile);
    QFETCH(bool, plays);
    const QString path = makeRecording(RecordingName(2, type));
    QVERIFY(!path.isEmpty());
    FakeHost host;
    PlayerChoice player;
    player.type = PlayerChoice::SystemDefault;
    RecordPlayback playback(TestContext(m_desktop, m_folder), host, player);
    playback.click(path, true);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
    const QString playFile = playback.fileToPlay();
    // Shows that the click left a playable file, so a double click that opens nothing is due to
    // the fault applied next.
    QVERIFY(QFileInfo(playFile).isFile());

    Apply(fault, victimIsPlaybackFile ? playFile : path);
    playback.doubleClick();
    const QList<FakeDesktop::Call> opened
        = m_desktop.callsTo(QStringLiteral("openWithDefaultProgram"));
    // For the deleted TS2 the converted file survives, so one open call is expected. In the other
    // rows nothing opens, and the check below wants no message box either.
    QCOMPARE(opened.size(), plays ? 1 : 0);
    if (plays)
        QCOMPARE(opened.first().arguments.first(), playFile);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
}

void TestVanishing::goneDuringSaveAsWav()
{
    QFETCH(Fault, fault);
    QStringList recordings;
    for (int i = 1; i <= 5; ++i)
        recordings.append(makeRecording(RecordingName(i)));
    const QString target = m_dir->filePath(QStringLiteral("target/"));
    QVERIFY(QDir().mkpath(target));
    // While the second recording is converted, the third one goes.
    const SettingsStore settings(m_folder);
    // Wraps the real converter so that the fault strikes in the middle of the export: index 2 is
    // hit just before index 1 is converted. This relies on the recordings being converted in list
    // order.
    const RecordingConverter convert = [&](const QString &recording, int mode, const QString &wav) {
        if (recording == recordings[1])
            Apply(fault, recordings[2]);
        return ConvertRecordingToWav(settings, recording, mode, wav);
    };
    const QList<WavExportOutcome> outcomes = ExportRecordingsAsWav(recordings, target, convert);

    QCOMPARE(outcomes.size(), 5);
    // Outcomes keep the order of the input, one for each recording. The four others must come out
    // whole: 16000 bytes give 58 + 32000 = 32058 in the WAV.
    for (int i : { 0, 1, 3, 4 }) {
        QCOMPARE(outcomes[i].status, WavExportOutcome::Converted);
        QCOMPARE(QFileInfo(outcomes[i].output).size(), 58 + 16000 * 2);
    }
    const WavExportOutcome &lost = outcomes[2];
    // The unreadable stand-in shows a size of 0, so it is told as empty or damaged before a read.
    QCOMPARE(lost.status,
        fault == Fault::Unreadable ? WavExportOutcome::EmptyOrDamaged : WavExportOutcome::Missing);
    QVERIFY(!QFileInfo::exists(WavExportTarget(recordings[2], target)));
    QCOMPARE(EntriesOf(target).size(), 4); // no half-made or temporary file beside them
    // One lost recording is enough for the export not to count as a success, though the other four
    // were saved.
    QVERIFY(!WavExportSucceeded(outcomes));
    const QString report = WavExportReport(outcomes, 3000);
    QVERIFY2(
        report.startsWith(QStringLiteral("Saved 4 of the 5")) && report.contains(recordings[2]),
        qPrintable(report));
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("Ts.lam")));
}

// Four folders with three files each make 12 recordings. Losing "b" takes "b/deeper" along, so 6
// go and the 6 in "a" and "c" remain.
void TestVanishing::folderVanishesDuringSearch()
{
    for (const QString folder : { "a", "b", "c", "b/deeper" }) {
        QVERIFY(QDir().mkpath(m_recordings + u'/' + folder));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(WriteFile(m_recordings + u'/' + folder + u'/' + RecordingName(i), "x"));
    }
    SearchRequest request;
    request.path = m_recordings;
    request.criteria = EveryRecord();
    SearchObserver observer;
    QStringList failures;
    observer.scanFailed = [&failures](const QString &description) { failures.append(description); };
    // The walk visits the search folder, then "a"; "b" and all below it go meanwhile.
    observer.progress = [this](qint64 folders, qint32) {
        // Acts at one exact count, while "b" is still ahead of the walk. A change in the order of
        // folders, or in when progress is told, would break the expected totals.
        if (folders == 2)
            QDir(m_recordings + QStringLiteral("/b")).removeRecursively();
    };
    const SearchResult result = SearchToEnd(request, observer);
    QCOMPARE(result.totals.recordCount, 6);
    QCOMPARE(result.rows.size(), 6);
    for (qsizetype i = 0; i < result.rows.size(); ++i)
        QVERIFY(!result.rows.rowText(i).contains(QStringLiteral("/b/")));
    // A folder that went before the walk got to it is passed over without a failure being
    // reported, unlike a single file that goes during a scan.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

// The recording exists when the search starts, yet no row may come back: the root goes at the
// first progress call, which has to come before its entries are read. The search must still end
// normally with empty totals.
void TestVanishing::searchRootVanishes()
{
    QVERIFY(WriteFile(m_recordings + u'/' + RecordingName(1), "x"));
    SearchRequest request;
    request.path = m_recordings;
    request.criteria = EveryRecord();
    SearchObserver observer;
    observer.progress = [this](qint64 folders, qint32) {
        if (folders == 1)
            QDir(m_recordings).removeRecursively();
    };
    const SearchResult result = SearchToEnd(request, observer);
    QCOMPARE(result.totals.recordCount, 0);
    QCOMPARE(result.rows.size(), 0);
}

// Uses SearchWalk directly, because the sink is asked before each entry and can act between two
// files of one folder.
void TestVanishing::fileVanishesDuringScan()
{
    QStringList names;
    for (int i = 1; i <= 5; ++i)
        names.append(RecordingName(i));
    for (const QString &name : names)
        QVERIFY(WriteFile(m_recordings + u'/' + name, "x"));
    QVERIFY(QDir().mkpath(m_recordings + QStringLiteral("/sub")));
    QVERIFY(WriteFile(m_recordings + QStringLiteral("/sub/") + RecordingName(6), "x"));

    // Declared ahead of the walk, which reports to it, so that it is destroyed after the walk.
    CountingSink sink;
    // Asked before each entry: before the second one, the third file goes.
    sink.actAt = 2;
    // By the second question the folder's names must already have been listed; otherwise the third
    // file would just be absent and no failure would be told.
    sink.act = [&] { QFile::remove(m_recordings + u'/' + names[2]); };
    SearchWalk walk(EveryRecord(), QStringLiteral("*.*"), kEnglishBase, sink);
    walk.walk(QFile::encodeName(m_recordings));

    QCOMPARE(sink.failures.size(), 1);
    // The failure text has to name the lost file, so that the user can tell which one it was.
    QVERIFY2(sink.failures.first().contains(names[2]), qPrintable(sink.failures.first()));
    // The scan tells the failure and goes on with the folder's other files, then below it.
    QCOMPARE(sink.found.size(), 5);
    // Four of the five top files plus the one in "sub" make 5. The last one found lies in "sub",
    // so a folder's own files come before those below it.
    QVERIFY(sink.found.last().endsWith(QStringLiteral("/sub/") + RecordingName(6)));
}

// A QCoreApplication is enough here, as the fakes take the place of the window and the desktop.
QTEST_GUILESS_MAIN(TestVanishing)
#include "test_vanishing.moc"

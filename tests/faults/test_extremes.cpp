// Sizes at the edge of what a file system holds: 100,000 recordings in one folder, and paths of
// about 4,000 characters (the system's limit is 4,096 bytes) through search, click, Save as WAV
// and the settings file.
#include "audio/playerchoice.h"
#include "faultsupport.h"

#include "audio/playbackhost.h"
#include "audio/recordplayback.h"
#include "audio/wavexport.h"
#include "core/iniprofile.h"
#include "desktop/fakedesktop.h"
#include "search/searchrunner.h"

#include "../support/searchtoend.h"
#include "../support/testcontext.h"
#include <QTemporaryDir>

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace FaultSupport;

namespace {

constexpr int kManyFiles = 100000;
// Counted in characters, which equal bytes for the ASCII names added here; it leaves 96 bytes
// below the limit.
constexpr int kLongPath = 4000;

// Criteria that let every file name of this test through: the range holds the 2024-01-01 in the
// names, and both directions and both call types are switched on.
SearchCriteria EveryRecord()
{
    CriteriaInput input;
    input.rangeStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    input.rangeEnd = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59));
    input.includeLongDistance = input.includeLocal = true;
    input.includeOutgoing = input.includeIncoming = true;
    return MakeCriteria(input);
}

QString ManyName(int index)
{
    // Six digits with leading zeros make name order equal number order: 42 becomes 000042, and the
    // highest index, 99999, becomes 099999.
    return QStringLiteral("%1-100-A-0755-1-200-20240101120000.TS2")
        .arg(index, 6, 10, QLatin1Char('0'));
}

// A folder below base whose path is exactly length characters, in components of at most 250.
QString FolderOfLength(const QString &base, int length)
{
    // Builds the text alone; callers create the folder. Base must be at least two characters
    // shorter than length, room for a slash and one letter. From 20 characters to 300, the first
    // round adds a slash and 250 letters (271), the second a slash and 28 (300).
    QString path = base;
    while (path.size() < length) {
        const int left = length - int(path.size()) - 1;
        // Never leave a last component too short to be a name of its own.
        const int take = left > 250 ? qMin(250, left - 2) : left;
        // With left at 251, take is 249, and the next round still has room for a slash and one
        // letter. Taking 250 would leave room for the slash alone.
        path += u'/' + QString(take, u'd');
    }
    return path;
}

// Says that no player is playing and ignores every request, so RecordPlayback can run without a
// window.
class QuietHost : public PlaybackHost {
public:
    bool isPlayerPlaying() const override { return false; }
    void stopPlayer() override { }
    void setPlayerFileName(const QString &) override { }
    void setWindowCaption(const QString &) override { }
    void setSizeText(const QString &) override { }
    void showPlayerNotice(const QString &, const QString &) override { }
    void setBusyPointer(bool) override { }
};

} // namespace

class TestExtremes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hundredThousandFilesInOneFolder();
    void longPathThroughSearchClickAndExport();
    void exportBeyondThePathLimit();
    void settingsFileInALongFolder();

private:
    QString m_folder; // the program folder, ending in "/"
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeDesktop m_desktop;
};

void TestExtremes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + u'/';
    // The fake desktop lives as long as the test object, so its recorded calls are cleared for the
    // message box count to start at zero.
    m_desktop.clearCalls();
}

void TestExtremes::cleanup()
{
    m_dir.reset();
}

void TestExtremes::hundredThousandFilesInOneFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    // Creating the files relative to an open folder saves resolving the whole path 100,000 times.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    // Shuffled creation order: the listing must still come out in name order.
    for (int i = 0; i < kManyFiles; ++i) {
        // 7919 shares no factor with 100,000, so each index turns up exactly once: 0, 7919, 15838
        // and so on, with step 13 wrapping round to 2947.
        const int index = int((qint64(i) * 7919) % kManyFiles);
        const int file = ::openat(fd, QFile::encodeName(ManyName(index)).constData(),
            O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(file >= 0);
        ::ftruncate(file, index % 3 == 0 ? 8000 : 0);
        ::close(file);
    }
    // These names are no recordings, so the counts below must come out without them.
    for (int i = 0; i < 100; ++i)
        QVERIFY(WriteFile(folder + QStringLiteral("/not-a-recording-%1.txt").arg(i), "x"));
    ::close(fd);

    SearchRequest request;
    request.path = folder;
    request.criteria = EveryRecord();
    const SearchResult result = SearchToEnd(request);
    // The empty files count as records too; two thirds of the recordings have no bytes.
    QCOMPARE(result.totals.recordCount, kManyFiles);
    QCOMPARE(result.rows.size(), qsizetype(kManyFiles));
    // 33,334 of them weigh 8,000 bytes twice: one second of TS2 each.
    QCOMPARE(result.totals.totalWeightedSize, qint64(33334) * 16000);
    // The grid shows the last one found on top, and the walk finds them in name order.
    QVERIFY(result.rows.rowText(0).endsWith(u'/' + ManyName(kManyFiles - 1)));
    // Row r shows index 99999 - r, so the last row holds index 0 and row 50,000 holds index
    // 49,999.
    QVERIFY(result.rows.rowText(kManyFiles - 1).endsWith(u'/' + ManyName(0)));
    QVERIFY(result.rows.rowText(kManyFiles / 2).endsWith(u'/' + ManyName(kManyFiles / 2 - 1)));
}

void TestExtremes::longPathThroughSearchClickAndExport()
{
    const QString name = QStringLiteral("01-100-A-0755-1-200-20240101120000.TS2");
    // The name has 38 characters, so the folder gets 3,961 and, with the slash, the whole path is
    // exactly 4,000.
    const QString folder
        = FolderOfLength(m_dir->filePath(QStringLiteral("deep")), kLongPath - int(name.size()) - 1);
    QVERIFY(QDir().mkpath(folder));
    const QString recording = folder + u'/' + name;
    QCOMPARE(recording.size(), kLongPath);
    QVERIFY(WriteFile(recording, NoiseBytes(16000, 7)));

    SearchRequest request;
    // The search starts at the top folder and has to descend through all the nested ones to reach
    // the single recording.
    request.path = m_dir->filePath(QStringLiteral("deep"));
    request.criteria = EveryRecord();
    const SearchResult result = SearchToEnd(request);
    QCOMPARE(result.rows.size(), 1);
    // The row keeps the path as raw file system bytes; decoded, it must equal the full path, with
    // nothing cut off.
    QCOMPARE(QFile::decodeName(result.rows.rawPath(0).toByteArray()), recording);

    QuietHost host;
    const PlayerChoice player;
    RecordPlayback playback(TestContext(m_desktop, m_folder), host, player);
    playback.click(recording, true);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
    // The playback WAV goes to the short program folder, not beside the recording.
    QCOMPARE(playback.fileToPlay(), m_folder + RecordPlayback::kPlaybackWavName);
    // The expected size is 58 bytes plus twice the 16,000 bytes of the recording.
    QCOMPARE(QFileInfo(playback.fileToPlay()).size(), 58 + 32000);

    // The folder takes 3,960 characters; a slash and the 38 of the WAV name bring the output path
    // to 3,999.
    const QString target = FolderOfLength(m_dir->filePath(QStringLiteral("out")), kLongPath - 40);
    QVERIFY(QDir().mkpath(target));
    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(SettingsStore(m_folder), { recording }, target + u'/');
    QCOMPARE(outcomes.first().status, WavExportOutcome::Converted);
    QVERIFY(outcomes.first().output.size() > kLongPath - 10);
    QCOMPARE(QFileInfo(outcomes.first().output).size(), 58 + 32000);
}

void TestExtremes::exportBeyondThePathLimit()
{
    const QString recording
        = m_dir->filePath(QStringLiteral("01-100-A-0755-1-200-20240101120000.TS2"));
    QVERIFY(WriteFile(recording, NoiseBytes(4000, 8))); // a second of sound
    // The folder itself fits, but no file name of a recording fits in it.
    const QString target = FolderOfLength(m_dir->filePath(QStringLiteral("out")), 4080);
    // The folder's 4,080 characters stay within the limit, but a slash and a 38-character name
    // would make 4,119.
    QVERIFY(QDir().mkpath(target));
    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(SettingsStore(m_folder), { recording }, target + u'/');
    QCOMPARE(outcomes.first().status, WavExportOutcome::Failed);
    const QString reason = QString::fromLocal8Bit(strerror(ENAMETOOLONG));
    // The message may contain the very long path, so a failure prints just its last 200
    // characters.
    QVERIFY2(outcomes.first().failure.message.contains(reason),
        qPrintable(outcomes.first().failure.message.right(200)));
    // A failed export must leave nothing in the target, nor a work file in the program folder.
    QVERIFY(EntriesOf(target).isEmpty());
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("Ts.lam")));
}

void TestExtremes::settingsFileInALongFolder()
{
    const QString folder = FolderOfLength(m_dir->filePath(QStringLiteral("program")), kLongPath);
    QVERIFY(QDir().mkpath(folder));
    // Adds 11 characters to the folder's 4,000, which is still below the limit.
    IniProfile profile(folder + QStringLiteral("/RECini.ini"));
    // The folder is new, so this write also has to create the file. The read below has an empty
    // default, so it cannot pass without the stored value.
    QVERIFY(profile
                .writeText(QStringLiteral("Mp_nameStr"), QStringLiteral("Value"),
                    QStringLiteral("/usr/bin/vlc"))
                .ok());
    QCOMPARE(profile.readText(QStringLiteral("Mp_nameStr"), QStringLiteral("Value"), QString()),
        QStringLiteral("/usr/bin/vlc"));
}

QTEST_GUILESS_MAIN(TestExtremes)
#include "test_extremes.moc"

/*
 * Checks how a click on a grid row prepares a recording and how a double click then plays it.
 * Before each test, init() builds a RecordPlayback over a temporary program folder, a fake desktop
 * and a host that writes down what it is asked to do. The tests put recordings in a second folder,
 * click, and compare the host's log, the desktop calls and the work files left behind. Where a
 * step must be judged alone, the log is cleared just before it, so the order of clearing and
 * clicking matters.
 */
#include "audio/playbackhost.h"
#include "audio/playerchoice.h"
#include "audio/recordplayback.h"
#include "core/addedtexts.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "playbackfixtures.h"

#include "../support/testcontext.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <QtTest>

#include <memory>

namespace {

// The path holds a space, and the whole of it must arrive as the first argument of startProgram,
// so a command line cut at spaces would fail the test.
const QString kOtherPlayer = QStringLiteral("/opt/other player/play");

// Logs what playback asks of the window and the player, in order.
class RecordingHost : public PlaybackHost {
public:
    // The embedded player's state. A test sets it to true to act as a player still busy with an
    // earlier file.
    bool playing = false;
    QStringList log;
    // Starts with a text of its own, so a test can tell an untouched size box from one that was
    // written or cleared.
    QString sizeText = QStringLiteral("previous");
    QString caption;

    bool isPlayerPlaying() const override { return playing; }
    void stopPlayer() override
    {
        playing = false;
        log << QStringLiteral("stop");
    }
    void setPlayerFileName(const QString &path) override
    {
        log << QStringLiteral("file ") + path;
        // Naming a file that exists counts as starting it, while a path that is no file leaves the
        // player silent.
        playing = QFileInfo(path).isFile();
    }
    void setWindowCaption(const QString &text) override
    {
        caption = text;
        log << QStringLiteral("caption");
    }
    void setSizeText(const QString &text) override
    {
        sizeText = text;
        log << QStringLiteral("size ") + text;
    }
    void setBusyPointer(bool busy) override { log << (busy ? "hourglass" : "pointer"); }
    void showPlayerNotice(const QString &text, const QString &detail) override
    {
        noticeDetail = detail;
        log << QStringLiteral("notice ") + text;
    }
    // Kept out of the log, so that a test can compare the notice line and its detail separately.
    QString noticeDetail;
};

}

class TestRecordPlayback : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickThenDoubleClick_data();
    void clickThenDoubleClick();
    void sameRecordConvertsOnce();
    void missingRecording_data();
    void missingRecording();
    void emptyOrDamagedRecording_data();
    void emptyOrDamagedRecording();
    void otherPlayerWithoutPath();
    void clickFailure_data();
    void clickFailure();
    void defaultProgramFailure();
    void ignoredOnAnEmptyGrid();
    void sizeText_data();
    void sizeText();

private:
    void makePlayback(LanguageBlock language);
    QString m_folder; // the program folder, ending in "/"
    // Recordings lie apart from the work files. The space in the folder name means that trimming a
    // clicked path may touch only its ends.
    QString recording(const QString &name) const { return m_dir->filePath("rec dir/" + name); }
    // Adds no separator, so it relies on the slash at the end of m_folder.
    QString appFile(const QString &name) const { return m_folder + name; }

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeDesktop m_desktop;
    // Tests change this after the playback has been built and expect it to follow, so the playback
    // must not work from a copy taken at construction.
    PlayerChoice m_player;
    std::unique_ptr<RecordingHost> m_host;
    // Declared last and so destroyed first, before the host, player choice and desktop it was
    // built from.
    std::unique_ptr<RecordPlayback> m_playback;
};

// Runs before every test function and again before every data row, so no row sees the files, calls
// or settings of the one before. If a check fails in here, Qt Test skips the test function itself.
void TestRecordPlayback::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath("app") + QLatin1Char('/');
    QVERIFY(QDir().mkpath(m_folder));
    m_player = PlayerChoice();
    m_player.otherPlayerPath = kOtherPlayer;
    // A fresh value drops the recorded calls and a forced open failure, while the object stays at
    // the same address.
    m_desktop = FakeDesktop();
    m_host = std::make_unique<RecordingHost>();
    // m_folder and m_host must be set by now, since makePlayback() passes both on.
    makePlayback(kEnglishBase);
    // The expected sizes have commas between thousands. A fixed default locale keeps text
    // formatted by it the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The playback works in m_folder and speaks `language`.
void TestRecordPlayback::makePlayback(LanguageBlock language)
{
    // The new object has nothing clicked yet and takes the folder and language of this moment, so
    // a test that changes either must call this again before its click.
    m_playback = std::make_unique<RecordPlayback>(
        TestContext(m_desktop, m_folder, language), *m_host, m_player);
}

// Nothing to undo: init() renews the fixtures, and replacing m_dir deletes the old temporary
// folder with its files.
void TestRecordPlayback::cleanup() { }

void TestRecordPlayback::clickThenDoubleClick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("playerType");
    QTest::addColumn<qint64>("samples"); // of the WAV played; 0: the recording itself is played
    const QString names[] = { "03-8001-A-0755-2-8001-20081128093015.TS2",
        "12-6025-B-8812-1-6025-20081201174502.TS4", "03-8001-A-0755-2-8001-20081128093016.wav" };
    // Three seconds at 8000 samples a second make 24000 for both converted kinds.
    const qint64 samples[] = { 3 * 8000, 3 * 8000, 0 };
    // Three kinds by four player types give twelve rows, with names such as "TS2, player 0". Type
    // 7 has no branch of its own in the test and must act like 0, the embedded player.
    for (int kind = 0; kind < 3; ++kind) {
        for (int playerType : { 0, 1, 2, 7 }) {
            const QString row
                = names[kind].right(3) + QStringLiteral(", player %1").arg(playerType);
            QTest::newRow(qPrintable(row)) << names[kind] << playerType << samples[kind];
        }
    }
}

// The click prepares without playing; the double click hands the prepared file to the player.
void TestRecordPlayback::clickThenDoubleClick()
{
    QFETCH(QString, name);
    QFETCH(int, playerType);
    QFETCH(qint64, samples);
    m_player.type = playerType;
    const QString path = recording(name);
    QVERIFY(PlaybackFixtures::writeRecording(path, 3));
    // Opening for writing creates an empty file. If the click failed to replace it, the sample
    // count below would be wrong.
    QVERIFY(QFile(appFile("Test.wav")).open(QIODevice::WriteOnly)); // left from an earlier click
    m_host->playing = true;

    // The blanks around the path must be trimmed, as the checks below expect the bare path in the
    // caption and as the clicked file.
    m_playback->click(QStringLiteral("  ") + path + QStringLiteral(" "), true);

    const QString played = samples ? appFile("Test.wav") : path;
    QCOMPARE(m_playback->fileToPlay(), played);
    QCOMPARE(m_playback->lastClickedFile(), path);
    QCOMPARE(m_host->caption, CatalogueTextIn(kEnglishBase, 101) + QStringLiteral("  ") + path);
    QCOMPARE(m_host->sizeText, RecordPlayback::SizeText(QFileInfo(path).size()));
    // The running player has to be stopped before anything else is asked of the host, and the
    // pointer is set back as the very last step.
    QCOMPARE(m_host->log.first(), QStringLiteral("stop"));
    QCOMPARE(m_host->log.last(), QStringLiteral("pointer"));
    QVERIFY(m_host->log.contains(QStringLiteral("hourglass")));
    QVERIFY(!QFile::exists(appFile("Ts.lam")));
    if (samples) {
        QCOMPARE(PlaybackFixtures::wavSamples(appFile("Test.wav")), samples);
        QVERIFY(m_host->log.contains("file " + RecordPlayback::kMissingFileMarker));
    }
    // A true value would mean that the click had left the player with an existing file, that is,
    // had started it.
    QVERIFY(!m_host->playing);
    QVERIFY(m_desktop.calls().isEmpty());

    m_host->log.clear();
    m_playback->doubleClick();
    const QList<FakeDesktop::Call> calls = m_desktop.calls();
    if (playerType == 1) {
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().function, QStringLiteral("openWithDefaultProgram"));
        QCOMPARE(calls.first().arguments, QStringList { played });
    } else if (playerType == 2) {
        // The program, the switch and the file must be separate arguments. Joining with bars makes
        // a wrong split visible, which joining with spaces would hide.
        QCOMPARE(m_desktop.countOf("startProgram"), 1);
        QCOMPARE(calls.first().arguments.first(), kOtherPlayer);
        QCOMPARE(calls.first().arguments.mid(1).join('|'), "/play|" + played);
    } else {
        // Types 0 and 7 end here: the host gets one file name and the desktop is not involved.
        QVERIFY(calls.isEmpty());
        QCOMPARE(m_host->log, QStringList { "file " + played });
    }
    QCOMPARE(m_host->caption, CatalogueTextIn(kEnglishBase, 101) + QStringLiteral("  ") + path);
}

void TestRecordPlayback::sameRecordConvertsOnce()
{
    const QString first = recording("03-8001-A-0755-2-8001-20081128093015.TS2");
    const QString second = recording("03-8001-A-0755-2-8001-20081128093016.TS4");
    QVERIFY(PlaybackFixtures::writeRecording(first, 2));
    QVERIFY(PlaybackFixtures::writeRecording(second, 1));
    m_playback->click(first, true);
    QCOMPARE(PlaybackFixtures::wavSamples(appFile("Test.wav")), 2 * 8000);
    // The deleted WAV serves as a probe: if the next click converted again, the file would be
    // back.
    QVERIFY(QFile::remove(appFile("Test.wav")));
    m_host->log.clear();

    // The trailing blank must not make this look like a different record.
    m_playback->click(first + QStringLiteral(" "), true);
    QVERIFY(m_host->log.isEmpty());
    QVERIFY(!QFile::exists(appFile("Test.wav")));

    m_playback->click(second, true);
    QCOMPARE(PlaybackFixtures::wavSamples(appFile("Test.wav")), 1 * 8000);
    // Only the last clicked record is remembered, so going back to the first one converts it
    // again. The WAV then holds 16000 samples instead of 8000, which shows whose audio it is.
    m_playback->click(first, true);
    QCOMPARE(PlaybackFixtures::wavSamples(appFile("Test.wav")), 2 * 8000);
    QCOMPARE(m_host->caption, CatalogueTextIn(kEnglishBase, 101) + QStringLiteral("  ") + first);
}

void TestRecordPlayback::missingRecording_data()
{
    QTest::addColumn<int>("playerType");
    QTest::newRow("embedded player") << 0;
    QTest::newRow("default program") << 1;
    QTest::newRow("other player") << 2;
}

// A recording deleted after the search: nothing to play, and only the embedded player's
// setting says so in the size box and lets the same row be tried again.
void TestRecordPlayback::missingRecording()
{
    QFETCH(int, playerType);
    m_player.type = playerType;
    // Only a path: no file is ever written there, which looks the same to the playback as a
    // deleted recording.
    const QString gone = recording("03-8001-A-0755-2-8001-20081128093015.TS2");

    m_playback->click(gone, true);
    const bool embedded = playerType == 0;
    // With type 0 the marker also takes the place of the last clicked file, so the next click on
    // the same row counts as new. The other types keep the path and ignore that click.
    QCOMPARE(m_playback->fileToPlay(), embedded ? RecordPlayback::kMissingFileMarker : gone);
    QCOMPARE(m_playback->lastClickedFile(), embedded ? RecordPlayback::kMissingFileMarker : gone);
    QCOMPARE(m_host->sizeText,
        embedded ? CatalogueTextIn(kEnglishBase, 272) : QStringLiteral("previous"));
    QCOMPARE(m_host->log.last(), QStringLiteral("pointer"));

    m_host->log.clear();
    // The new text shows whether the second click writes the box: with type 0 it gives way to the
    // catalogue text, otherwise it stays.
    m_host->sizeText = QStringLiteral("changed");
    m_playback->click(gone, true);
    QCOMPARE(m_host->sizeText,
        embedded ? CatalogueTextIn(kEnglishBase, 272) : QStringLiteral("changed"));
    QCOMPARE(m_host->log.isEmpty(), !embedded);

    m_host->log.clear();
    // For types 1 and 2 fileToPlay() still names the lost file, so the double click has to notice
    // by itself that there is nothing to open.
    m_playback->doubleClick();
    QVERIFY(m_desktop.calls().isEmpty());
    QVERIFY(m_host->log.isEmpty());
}

void TestRecordPlayback::emptyOrDamagedRecording_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("keptBytes"); // of a one-second recording; -1 keeps all of it
    QTest::addColumn<int>("languageBase");
    QTest::newRow("empty TS2, English")
        << "03-8001-A-0755-2-8001-20081128093015.TS2" << 0 << int(kEnglishBase);
    QTest::newRow("truncated TS2, Simplified Chinese")
        << "03-8001-A-0755-2-8001-20081128093015.TS2" << 100 << int(kSimplifiedChineseBase);
    QTest::newRow("empty TS4, Traditional Chinese")
        << "12-6025-B-8812-1-6025-20081201174502.TS4" << 0 << int(kTraditionalChineseBase);
    // A second of TS4 takes 2000 bytes, so 1999 is the nearest miss. The last row keeps the full
    // second and must play.
    QTest::newRow("truncated TS4, English")
        << "12-6025-B-8812-1-6025-20081201174502.TS4" << 1999 << int(kEnglishBase);
    QTest::newRow("whole second of TS4 plays")
        << "12-6025-B-8812-1-6025-20081201174502.TS4" << -1 << int(kEnglishBase);
}

// A recording with less than a second of call plays nothing, and the player's own line says
// why, in the user's language; no box interrupts the operator.
void TestRecordPlayback::emptyOrDamagedRecording()
{
    QFETCH(QString, name);
    QFETCH(int, keptBytes);
    QFETCH(int, languageBase);
    // init() built an English playback, so the row's language needs a new one.
    makePlayback(LanguageBlock(languageBase));
    const QString path = recording(name);
    QVERIFY(PlaybackFixtures::writeRecording(path, 1));
    // Zero is a real length here and empties the file; only a negative value skips the cut.
    if (keptBytes >= 0)
        QVERIFY(QFile::resize(path, keptBytes));

    m_playback->click(path, true);
    // From here the log holds the double click alone, so a single notice entry also proves that no
    // file went to the player.
    m_host->log.clear();
    m_playback->doubleClick();
    QCOMPARE(m_desktop.countOf("messageBox"), 0);
    if (keptBytes < 0) {
        QCOMPARE(m_host->log, QStringList { "file " + appFile("Test.wav") });
        return;
    }
    const QString notice = AddedTextIn(languageBase, AddedText::RecordingEmptyOrDamaged);
    QCOMPARE(m_host->log, QStringList { "notice " + notice });
    // Not covered by the comparison that follows: if the text had no place for the path, arg()
    // would leave it unchanged on the expected side too, and both would still match.
    QVERIFY2(m_host->noticeDetail.contains(path), qPrintable(m_host->noticeDetail));
    QCOMPARE(m_host->noticeDetail,
        AddedTextIn(languageBase, AddedText::RecordingEmptyOrDamagedDetail).arg(path));
}

// Type 2 with no program set: the double click starts nothing and shows no box, although the
// recording exists.
void TestRecordPlayback::otherPlayerWithoutPath()
{
    m_player.type = 2;
    m_player.otherPlayerPath.clear();
    const QString path = recording("03-8001-A-0755-2-8001-20081128093015.wav");
    QVERIFY(PlaybackFixtures::writeRecording(path, 1));
    m_playback->click(path, true);
    m_playback->doubleClick();
    QVERIFY(m_desktop.calls().isEmpty());
}

void TestRecordPlayback::clickFailure_data()
{
    QTest::addColumn<QString>("blocker"); // made a folder holding a file, so it cannot go
    QTest::addColumn<QString>("cause"); // a text the message must hold
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QString>("told"); // how the failure is told in that language
    QTest::newRow("work file cannot be deleted")
        << "Ts.lam"
        << "Ts.lam" << int(kEnglishBase) << "The work file \"";
    QTest::newRow("old WAV cannot be deleted")
        << "Test.wav"
        << "Test.wav" << int(kEnglishBase) << "The work file \"";
    // With an empty blocker the test points the playback at a folder that does not exist, so the
    // new Test.wav cannot be written, whereas the rows above fail at deleting an old file.
    QTest::newRow("program folder gone: the conversion fails")
        << ""
        << "Test.wav" << int(kEnglishBase) << "could not be created.";
    QTest::newRow("old WAV cannot be deleted, Simplified Chinese")
        << "Test.wav"
        << "Test.wav" << int(kSimplifiedChineseBase) << "无法删除工作文件“";
    QTest::newRow("program folder gone, Traditional Chinese")
        << ""
        << "Test.wav" << int(kTraditionalChineseBase) << "無法建立「";
}

// A failure ends the click with its description; the record is not tried again by a second
// click, and no undecoded recording is left for the double click to play.
void TestRecordPlayback::clickFailure()
{
    QFETCH(QString, blocker);
    QFETCH(QString, cause);
    QFETCH(int, languageBase);
    QFETCH(QString, told);
    const QString path = recording("03-8001-A-0755-2-8001-20081128093015.TS2");
    QVERIFY(PlaybackFixtures::writeRecording(path, 1));
    // Making "inner" below the blocker's name turns the work file into a folder with content,
    // which deleting a file cannot remove.
    if (blocker.isEmpty())
        m_folder = m_dir->filePath("no such folder") + QLatin1Char('/');
    else
        QVERIFY(QDir().mkpath(appFile(blocker) + QStringLiteral("/inner")));
    // Must follow the change of m_folder, because the playback from init() works in the folder
    // that exists.
    makePlayback(LanguageBlock(languageBase));

    m_playback->click(path, true);
    QCOMPARE(m_desktop.countOf("messageBox"), 1);
    const FakeDesktop::Call box = m_desktop.callsTo("messageBox").first();
    QVERIFY2(box.arguments.at(0).contains(cause), qPrintable(box.arguments.at(0)));
    QVERIFY2(box.arguments.at(0).contains(told), qPrintable(box.arguments.at(0)));
    // In the user's words: the system's text is left to the tool.
    QVERIFY2(!box.arguments.at(0).contains(QLatin1String(": ")), qPrintable(box.arguments.at(0)));
    QCOMPARE(box.arguments.at(1), QString::number(Desktop::Information));
    QCOMPARE(box.arguments.at(2), QString());
    QCOMPARE(m_host->log.last(), QStringLiteral("pointer"));
    // The path stays the last clicked file, unlike a missing recording with type 0, and this is
    // what makes the second click below do nothing.
    QCOMPARE(m_playback->lastClickedFile(), path);
    // The marker keeps the double click from handing the undecoded recording to a player.
    QCOMPARE(m_playback->fileToPlay(), RecordPlayback::kMissingFileMarker);

    m_desktop.clearCalls();
    m_host->log.clear();
    m_playback->click(path, true);
    m_playback->doubleClick();
    QVERIFY(m_desktop.calls().isEmpty());
    QVERIFY(m_host->log.isEmpty());
}

void TestRecordPlayback::defaultProgramFailure()
{
    m_player.type = 1;
    // The fake now reports that the file could not be opened, and the playback must turn that into
    // exactly one box naming the recording.
    m_desktop.setOpenWithDefaultProgramResult(false);
    const QString path = recording("03-8001-A-0755-2-8001-20081128093015.wav");
    QVERIFY(PlaybackFixtures::writeRecording(path, 1));
    m_playback->click(path, true);
    m_playback->doubleClick();
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().arguments.at(0).contains(path));
    QCOMPARE(boxes.first().arguments.at(1), QString::number(Desktop::Information));
}

void TestRecordPlayback::ignoredOnAnEmptyGrid()
{
    const QString path = recording("03-8001-A-0755-2-8001-20081128093015.TS2");
    // The recording is real, so only the false flag can be what stops the click.
    QVERIFY(PlaybackFixtures::writeRecording(path, 1));
    m_playback->click(path, false); // a grid without any row
    QVERIFY(m_host->log.isEmpty());
    QVERIFY(!QFile::exists(appFile("Test.wav")));
}

void TestRecordPlayback::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Sizes are rounded to the nearest 1024 bytes: 511 is just under half and gives 0, while 700
    // bytes above 1536 KB are over half and give 1,537.
    QTest::newRow("empty file") << qint64(0) << "0KB";
    QTest::newRow("under half a kilobyte") << qint64(511) << "0KB";
    QTest::newRow("one and a half mebibytes") << qint64(1536 * 1024) << "1,536KB";
    QTest::newRow("rounded up") << qint64(1536 * 1024 + 700) << "1,537KB";
    // The first factor is a qint64, so the product 5,368,709,120 is worked out in 64 bits; it
    // would not fit an int.
    QTest::newRow("five gibibytes") << qint64(5) * 1024 * 1024 * 1024 << "5,242,880KB";
}

void TestRecordPlayback::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(RecordPlayback::SizeText(bytes), text);
}

// Creates no application object; the tests get by without one because window and desktop are
// fakes.
QTEST_APPLESS_MAIN(TestRecordPlayback)
#include "test_recordplayback.moc"

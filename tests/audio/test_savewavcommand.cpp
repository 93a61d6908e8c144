/*
 * Runs the save-wav command of the command-line tool as a child process and checks its exit code,
 * its tab-separated lines and the WAV files it leaves on disk. init() builds a fresh temporary
 * folder before each test and each data row, with recordings under tree/ and an empty out/. A test
 * then alters that setup, calls runSaveWav() and compares the Run it gets back. Exit code 0 is
 * expected when the listed rows were saved, 1 when a row was failed, taken or empty, and 2 when
 * the arguments were wrong.
 */
#include "audio/converter.h"
#include "audiotestsupport.h"
#include "playbackfixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// What one run left behind. exitCode stays -1 unless the process ended normally, so a crash, a
// timeout or a failed start cannot match an expected 0, 1 or 2.
struct Run {
    int exitCode = -1;
    // Standard output split at newlines with empty parts dropped, so the summary is the last entry
    // and blank lines go unseen.
    QStringList lines;
    QByteArray errorOutput;
};

// Starts the tool and blocks for at most 60 seconds. waitForFinished() also returns false when the
// program could not start; the Run then goes back with its defaults, and the QProcess destructor
// kills a child that is still running.
Run runSaveWav(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MELKRADO_CLI), QStringList { "save-wav" } + arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errorOutput = process.readAllStandardError();
    return run;
}

// The names sort in the order declared, and savesEveryListedRecording() expects its lines in that
// same order. Just the last two begin with 12, the value searchOptionsNarrowTheList() gives to
// --channel.
const QString kTs2 = QStringLiteral("03-8001-A-0755-2-8001-20081128093015.TS2");
const QString kTs4 = QStringLiteral("03-8002-B-0755-2-8001-20081128093016.TS4");
const QString kWav = QStringLiteral("12-8003-A-0755-2-8001-20081128093017.wav");
const QString kMp3 = QStringLiteral("12-8004-A-0755-2-8001-20081128093018.mp3");

} // namespace

class TestSaveWavCommand : public QObject {
    Q_OBJECT

private slots:
    void init();
    void savesEveryListedRecording();
    void searchOptionsNarrowTheList();
    void packingOption();
    void laterSameNameIsTaken();
    void recordingOfTheSameNameIsKept_data();
    void recordingOfTheSameNameIsKept();
    void folderNameThatIsNotUtf8();
    void oddRecordingNames_data();
    void oddRecordingNames();
    void usageErrors_data();
    void usageErrors();
    void emptyRecordingGivesNoWav();

private:
    // Without a name these give the folder path with its closing slash, so raw name bytes can be
    // appended straight to tree() or out().
    QString tree(const QString &name = QString()) const { return m_dir->filePath("tree/" + name); }
    QString out(const QString &name = QString()) const { return m_dir->filePath("out/" + name); }

    // Assigning a new folder in init() destroys the old one, which deletes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls this before each test function and each data row, so files do not carry over. tree/
// is not made here; writeRecording() has to create it.
void TestSaveWavCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(out()));
    QVERIFY(PlaybackFixtures::writeRecording(tree(kTs2), 2));
    QVERIFY(PlaybackFixtures::writeRecording(tree(kTs4), 1));
    QVERIFY(PlaybackFixtures::writeRecording(tree(kWav), 1));
    QVERIFY(AudioTestSupport::writeFile(tree(kMp3), "not audio"));
}

// Every row the search lists, from the bottom of the list up; a failure does not stop the rest.
void TestSaveWavCommand::savesEveryListedRecording()
{
    // A folder under the TS4's output name makes that one conversion fail, since no file can take
    // its place.
    QVERIFY(QDir().mkpath(out("03-8002-B-0755-2-8001-20081128093016.wav")));
    const Run run = runSaveWav({ out(), "--path", tree(), "--packing", "rfc3551" });
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errorOutput.isEmpty(), run.errorOutput.constData());
    // Four recordings give four lines, and the summary is the fifth.
    QCOMPARE(run.lines.size(), 5);
    const QString ts2Output = out("03-8001-A-0755-2-8001-20081128093015.wav");
    // A saved line holds status, WAV and recording, parted by tabs. A failed line has the
    // recording and a reason instead, a skipped line just the recording.
    QCOMPARE(run.lines.at(0), "saved\t" + ts2Output + "\t" + tree(kTs2));
    QVERIFY2(
        run.lines.at(1).startsWith("failed\t" + tree(kTs4) + "\t"), qPrintable(run.lines.at(1)));
    QCOMPARE(run.lines.at(2), "saved\t" + out(kWav) + "\t" + tree(kWav));
    QCOMPARE(run.lines.at(3), "skipped\t" + tree(kMp3));
    QCOMPARE(run.lines.at(4),
        "saved 2, already present 0, skipped 1, missing 0, failed 1, name taken 0, empty or "
        "damaged 0");
    // Two seconds at 8000 samples a second are 16000 samples.
    QCOMPARE(PlaybackFixtures::wavSamples(ts2Output), 2 * 8000);
    QCOMPARE(AudioTestSupport::readFile(out(kWav)), AudioTestSupport::readFile(tree(kWav)));

    // A second run finds the copied WAV in place and keeps the TS2's WAV from the first.
    QVERIFY(QDir(out()).rmdir("03-8002-B-0755-2-8001-20081128093016.wav"));
    // With the blocking folder gone, the TS4 is the one row saved. The TS2's name is in use since
    // the first run, so its row is taken, and that keeps the exit code at 1.
    const Run again = runSaveWav({ out(), "--path", tree(), "--packing", "rfc3551" });
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.lines.at(0), "taken\t" + ts2Output + "\t" + tree(kTs2));
    QCOMPARE(again.lines.at(2), "present\t" + out(kWav) + "\t" + tree(kWav));
    QCOMPARE(again.lines.last(),
        "saved 1, already present 1, skipped 1, missing 0, failed 0, name taken 1, empty or "
        "damaged 0");
}

void TestSaveWavCommand::searchOptionsNarrowTheList()
{
    // The options stand before the folder here and --path uses the equals form, so both argument
    // orders and both spellings are covered. Channel 12 alone would leave the MP3 in the list as
    // well.
    const Run run = runSaveWav({ "--channel", "12", "--type", "*.wav", "--path=" + tree(), out() });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines,
        QStringList({ "saved\t" + out(kWav) + "\t" + tree(kWav),
            "saved 1, already present 0, skipped 0, missing 0, failed 0, name taken 0, empty or "
            "damaged 0" }));
    QCOMPARE(QDir(out()).entryList(QDir::Files), QStringList { kWav });
}

void TestSaveWavCommand::packingOption()
{
    // 8000 samples of 4 bits make 4000 bytes, one second of TS2 sound, which is just enough not to
    // be reported as empty.
    const QByteArray g726 = AudioTestSupport::encodeG726(
        AudioTestSupport::speechLikeSignal(8000, 5), 4, G726Packing::Aal2);
    QVERIFY(AudioTestSupport::writeFile(tree(kTs2), g726));
    const Run run = runSaveWav({ out(), "--path", tree(), "--type", "*.TS2", "--packing=aal2" });
    QCOMPARE(run.exitCode, 0);
    const QString expected = m_dir->filePath("expected.wav");
    // The expected file comes from the converter itself, with mode 1 for TS2 and the same packing.
    // The two packings order the codes within a byte differently, so a run that ignored the option
    // and used the other one would not match.
    QVERIFY(ConvertRecordingToWav(tree(kTs2), 1, expected, G726Packing::Aal2).ok());
    QCOMPARE(AudioTestSupport::readFile(out("03-8001-A-0755-2-8001-20081128093015.wav")),
        AudioTestSupport::readFile(expected));
}

// Recordings that give one WAV name: the first saved keeps it, each later one is reported as not
// saved and the run fails.
void TestSaveWavCommand::laterSameNameIsTaken()
{
    QVERIFY(QDir(tree()).removeRecursively());
    // The output name ends at the first .TS2, so both numbered parts become 03-8001-A-0755.wav.
    const QString parts = QStringLiteral("03-8001-A-0755.TS2-%1-8001-20081128093015.TS2");
    // Each recording has its own length, so the sample count of a WAV tells which recording it
    // holds.
    const QMap<QString, int> seconds = { { tree("a/" + kTs2), 1 }, { tree("b/" + kTs2), 2 },
        { tree(parts.arg(1)), 3 }, { tree(parts.arg(2)), 4 } };
    for (auto it = seconds.begin(); it != seconds.end(); ++it)
        QVERIFY(PlaybackFixtures::writeRecording(it.key(), it.value()));

    const Run run = runSaveWav({ out(), "--path", tree(), "--packing", "rfc3551" });

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errorOutput.isEmpty(), run.errorOutput.constData());
    QCOMPARE(run.lines.size(), 5);
    QMap<QString, QString> savedAs; // output -> the recording it holds
    for (const QString &line : run.lines.mid(0, 4)) {
        const QStringList fields = line.split('\t');
        QCOMPARE(fields.size(), 3);
        // The first line for an output must say saved and each later one taken. This holds
        // whichever recording of a pair the search lists first.
        QVERIFY2(
            fields.at(0) == (savedAs.contains(fields.at(1)) ? "taken" : "saved"), qPrintable(line));
        // Keeps the first recording seen for an output: when the key exists, value() returns the
        // entry already there and insert() writes it back unchanged.
        savedAs.insert(fields.at(1), savedAs.value(fields.at(1), fields.at(2)));
    }
    // QMap gives its keys sorted, and '-' comes before '.', so the longer name is first.
    QCOMPARE(savedAs.keys(),
        QStringList(
            { out("03-8001-A-0755-2-8001-20081128093015.wav"), out("03-8001-A-0755.wav") }));
    for (auto it = savedAs.begin(); it != savedAs.end(); ++it)
        QCOMPARE(PlaybackFixtures::wavSamples(it.key()), seconds.value(it.value()) * 8000);
    QCOMPARE(run.lines.last(),
        "saved 2, already present 0, skipped 0, missing 0, failed 0, name taken 2, empty or "
        "damaged 0");
    QCOMPARE(QDir(out()).entryList(QDir::Files).size(), 2);
}

// A WAV recording with the stem of a TS2 is listed by a search, so the TS2's WAV never replaces
// it: not in the recordings' own folder, nor in another one that holds such a recording.
void TestSaveWavCommand::recordingOfTheSameNameIsKept_data()
{
    QTest::addColumn<bool>("intoTree");
    QTest::newRow("into the recordings' folder") << true;
    QTest::newRow("into a folder holding the recording") << false;
}

void TestSaveWavCommand::recordingOfTheSameNameIsKept()
{
    QFETCH(bool, intoTree);
    const QString stemWav = QStringLiteral("03-8001-A-0755-2-8001-20081128093015.wav");
    const QString kept = intoTree ? tree(stemWav) : out(stemWav);
    // The WAV always lies beside the TS2 in tree/; for the second row a copy is also put into the
    // output folder.
    QVERIFY(PlaybackFixtures::writeRecording(tree(stemWav), 3));
    if (!intoTree)
        QVERIFY(QFile::copy(tree(stemWav), kept));
    const QByteArray before = AudioTestSupport::readFile(kept);

    // The type filter keeps the WAV recording itself out of the rows, so it must be protected by
    // its name on disk and not by being listed in this run.
    const Run run = runSaveWav(
        { intoTree ? tree() : out(), "--path", tree(), "--type", "*.TS2", "--packing", "rfc3551" });

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines,
        QStringList({ "taken\t" + kept + "\t" + tree(kTs2),
            "saved 0, already present 0, skipped 0, missing 0, failed 0, name taken 1, empty or "
            "damaged 0" }));
    QCOMPARE(AudioTestSupport::readFile(kept), before);
}

// The tool opens the bytes the walk found, not a decoded name that has lost them.
void TestSaveWavCommand::folderNameThatIsNotUtf8()
{
    // The bytes 0xff and 0xfe never occur in valid UTF-8. They are handled as QByteArray with the
    // POSIX calls, because a QString path could not carry them unchanged.
    const QByteArray odd = QFile::encodeName(m_dir->filePath("odd")) + "/bad\xff\xfe";
    QVERIFY(QDir().mkpath(m_dir->filePath("odd")));
    QCOMPARE(::mkdir(odd.constData(), 0755), 0);
    // The fixture takes a QString path, so the recording is written under a plain name first and
    // then renamed into the odd folder.
    QVERIFY(PlaybackFixtures::writeRecording(tree(kTs2), 2));
    QCOMPARE(::rename(QFile::encodeName(tree(kTs2)).constData(),
                 (odd + '/' + kTs2.toLatin1()).constData()),
        0);
    // The search starts at the parent folder, so the tool meets the odd name in its own walk and
    // not as an argument.
    const Run run = runSaveWav({ out(), "--path", m_dir->filePath("odd"), "--packing", "rfc3551" });
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.lines.value(0).startsWith("saved\t"), qPrintable(run.lines.value(0)));
    QCOMPARE(run.lines.last(),
        "saved 1, already present 0, skipped 0, missing 0, failed 0, name taken 0, empty or "
        "damaged 0");
    QCOMPARE(
        PlaybackFixtures::wavSamples(out("03-8001-A-0755-2-8001-20081128093015.wav")), 2 * 8000);
}

// A recording whose name holds a TAB, a newline, a CR or a byte that is not UTF-8 is saved under
// a name of the same bytes, and the printed line names both files by their bytes, escaped.
void TestSaveWavCommand::oddRecordingNames_data()
{
    // The raw name bytes, and the text expected for them on the printed line. A raw newline would
    // split that line in two and a raw tab would add a field.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("printed");
    QTest::newRow("TAB") << QByteArray("03-80\t01-A-0755-2-8001-20081128093015")
                         << "03-80\\t01-A-0755-2-8001-20081128093015";
    QTest::newRow("newline") << QByteArray("03-8001-A-07\n55-2-8001-20081128093015")
                             << "03-8001-A-07\\n55-2-8001-20081128093015";
    QTest::newRow("carriage return") << QByteArray("03-8001-A-0755-2-80\r01-20081128093015")
                                     << "03-8001-A-0755-2-80\\r01-20081128093015";
    // The literal is split because a hex escape takes in all hex digits after it; the two 5s would
    // otherwise join \xfe.
    QTest::newRow("not UTF-8") << QByteArray("03-8001-A-07\xff\xfe"
                                             "55-2-8001-20081128093015")
                               << "03-8001-A-07\\xff\\xfe55-2-8001-20081128093015";
}

void TestSaveWavCommand::oddRecordingNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, printed);
    QVERIFY(QDir(tree()).removeRecursively());
    QVERIFY(PlaybackFixtures::writeRecording(tree(kTs2), 2));
    const QByteArray recording = QFile::encodeName(tree()) + name + ".TS2";
    QCOMPARE(::rename(QFile::encodeName(tree(kTs2)).constData(), recording.constData()), 0);

    const Run run = runSaveWav({ out(), "--path", tree(), "--packing", "rfc3551" });
    // The odd names go at once: the temporary folder cannot remove a name that is not UTF-8.
    const QByteArray wav = QFile::encodeName(out()) + name + ".wav";
    const QByteArray plain = QFile::encodeName(out("plain.wav"));
    // The result is kept and checked after the cleanup, because a failing QVERIFY here would
    // return before the recording is removed. The plain name also lets wavSamples() open the file
    // through a QString.
    const bool wavWritten = ::rename(wav.constData(), plain.constData()) == 0;
    QCOMPARE(::unlink(recording.constData()), 0);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.value(0), "saved\t" + out(printed + ".wav") + "\t" + tree(printed + ".TS2"));
    QVERIFY(wavWritten);
    QCOMPARE(PlaybackFixtures::wavSamples(out("plain.wav")), 2 * 8000);
}

// A TS2 of less than a second of sound gives no WAV: the line says empty and the run fails.
void TestSaveWavCommand::emptyRecordingGivesNoWav()
{
    // A second of TS2 sound takes 4000 bytes, so 100 bytes fall far short.
    QVERIFY(AudioTestSupport::writeFile(tree(kTs2), QByteArray(100, 'x')));
    const Run run = runSaveWav({ out(), "--path", tree(), "--type", "*.TS2" });
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines,
        QStringList({ "empty\t" + tree(kTs2),
            "saved 0, already present 0, skipped 0, missing 0, failed 0, name taken 0, empty or "
            "damaged 1" }));
    QCOMPARE(QDir(out()).entryList(QDir::Files), QStringList());
}

void TestSaveWavCommand::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // TREE and OUT are placeholders: QtTest runs this function before init(), so the folder of the
    // row does not exist yet.
    QTest::newRow("no folder") << QStringList { "--path", "TREE" } << "expected the folder";
    QTest::newRow("two folders") << QStringList { "OUT", "OUT" } << "unexpected argument";
    QTest::newRow("folder missing") << QStringList { "OUT/none" } << "not an existing folder";
    QTest::newRow("unknown option") << QStringList { "OUT", "--bogus" } << "'--bogus'";
    QTest::newRow("bad packing") << QStringList { "OUT", "--packing", "g721" } << "'g721'";
    QTest::newRow("bad search option") << QStringList { "OUT", "--from", "yesterday" } << "--from";
}

void TestSaveWavCommand::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Replaces within each string, so OUT/none becomes a path below the output folder.
    arguments.replaceInStrings("TREE", tree()).replaceInStrings("OUT", out());
    const Run run = runSaveWav(arguments);
    // Code 2 sets wrong arguments apart from a run that had rows it could not save. Nothing may be
    // printed as a result or written by then.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.lines.isEmpty());
    QVERIFY2(run.errorOutput.contains(message.toUtf8()), run.errorOutput.constData());
    QVERIFY(QDir(out()).isEmpty());
}

// No application object is created; waitForFinished() works without an event loop. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestSaveWavCommand)
#include "test_savewavcommand.moc"

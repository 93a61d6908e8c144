/*
 * Checks the export of listed recordings to WAV files: which output name a recording gets, what
 * becomes of each row, and how the report words it. The rows go in as paths, an export function or
 * a WavExportJob returns one outcome per row in the same order, and WavExportSucceeded(),
 * WavExportComplete() and WavExportReport() judge that list. Some tests convert for real through a
 * SettingsStore or a fixed packing, others pass in a converter of their own to record or force
 * results. Lengths and file contents show which recording a WAV came from, and that a protected
 * file was left alone.
 */
#include "audio/recordingdecode.h"
#include "audio/wavexport.h"
#include "audio/wavexportjob.h"
#include "audiotestsupport.h"
#include "playbackfixtures.h"

#include "core/settingsstore.h"
#include "search/callrecord.h"
#include <QDir>
#include <QTemporaryDir>

#include <QtTest>

#include <iterator>
#include <memory>

using Status = WavExportOutcome::Status;
// Lets a status and a list of them be used as columns of the data tables.
Q_DECLARE_METATYPE(WavExportOutcome::Status)
Q_DECLARE_METATYPE(QList<WavExportOutcome::Status>)

class TestWavExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void target_data();
    void target();
    void folder_data();
    void folder();
    void exportGoesOnPastMissingAndFailing();
    void cleanRunSucceeds();
    void converterGetsModeByType();
    void savedWavListsAtTheRecordingsDuration_data();
    void savedWavListsAtTheRecordingsDuration();
    void laterSameNameIsNotWritten_data();
    void laterSameNameIsNotWritten();
    void report_data();
    void report();
    void reportListsAtMostTenPerGroup();
    void emptyOrDamagedGivesNoWav_data();
    void emptyOrDamagedGivesNoWav();
    void fileInTheWayFollowsTheAnswer_data();
    void fileInTheWayFollowsTheAnswer();
    void filesInTheWayAreThoseAConversionWritesOver();

private:
    QString m_folder; // the program folder, ending in "/"
    // Recordings lie under calls/ and WAVs under out/, so a WAV found in out/ was put there by a
    // test or by the export.
    QString source(const QString &name) const { return m_dir->filePath("calls/" + name); }
    QString target(const QString &name) const { return m_dir->filePath("out/" + name); }
    // The export functions are given the folder with its closing slash, the form WavExportFolder()
    // produces.
    QString targetFolder() const { return m_dir->filePath("out") + QLatin1Char('/'); }

    // Replaced in init(), which deletes the previous folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test function and each data row. It makes out/ but not calls/, so a test that
// writes there without writeRecording() creates that folder first.
void TestWavExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(m_dir->filePath("out")));
}

// Nothing to undo: the temporary folder goes when m_dir is replaced or the test object is
// destroyed.
void TestWavExport::cleanup() { }

// The output takes the file name without its folder, so /r/s/ leaves no trace in it. The type is
// matched by case: .WAV and .ts2 give an empty output, just like .mp3.
void TestWavExport::target_data()
{
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("output"); // "" when the type is not exported
    QTest::newRow("TS2") << "/r/a-b-A-c-d-e-f.TS2"
                         << "/out/a-b-A-c-d-e-f.wav";
    QTest::newRow("TS4") << "/r/s/a-b-A-c-d-e-f.TS4"
                         << "/out/a-b-A-c-d-e-f.wav";
    QTest::newRow("wav keeps its name") << "/r/a-b-A-c-d-e-f.wav"
                                        << "/out/a-b-A-c-d-e-f.wav";
    // The name is cut at the first .TS2 and not at the last, so a.TS2.b.TS2 becomes a.wav.
    // Different recordings can therefore share one output name.
    QTest::newRow("first .TS2 ends the name") << "/r/a.TS2.b.TS2"
                                              << "/out/a.wav";
    // The type is recognised by the ending alone. There is no .TS4 to cut here, so the whole name
    // stays and gets .wav.
    QTest::newRow("type without a dot") << "/r/abcTS4"
                                        << "/out/abcTS4.wav";
    QTest::newRow("upper-case WAV") << "/r/a.WAV"
                                    << "";
    QTest::newRow("lower-case ts2") << "/r/a.ts2"
                                    << "";
    QTest::newRow("other type") << "/r/a.mp3"
                                << "";
}

void TestWavExport::target()
{
    QFETCH(QString, recording);
    QFETCH(QString, output);
    QCOMPARE(WavExportTarget(recording, QStringLiteral("/out/")), output);
}

// Adds the closing slash just where it is lacking, so the root stays a single slash.
void TestWavExport::folder_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder") << "/home/op/calls"
                            << "/home/op/calls/";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("closing slash kept") << "/home/op/"
                                        << "/home/op/";
}

void TestWavExport::folder()
{
    QFETCH(QString, picked);
    QFETCH(QString, folder);
    QCOMPARE(WavExportFolder(picked), folder);
}

// A missing recording and a failing conversion are recorded; every other row is still saved.
void TestWavExport::exportGoesOnPastMissingAndFailing()
{
    // The time digits differ in each name, so no two rows compete for an output and each status
    // has its own cause.
    const QString ts2 = source("03-8001-A-0755-2-8001-20081128093015.TS2");
    const QString failing = source("03-8001-A-0755-2-8001-20081128093016.TS4");
    const QString wav = source("03-8001-A-0755-2-8001-20081128093017.wav");
    const QString present = source("03-8001-A-0755-2-8001-20081128093018.wav");
    const QString ts4 = source("03-8001-A-0755-2-8001-20081128093019.TS4");
    for (const QString &path : { ts2, failing, wav, present, ts4 })
        QVERIFY(PlaybackFixtures::writeRecording(path, 2));
    QVERIFY(AudioTestSupport::writeFile(source("a.WAV"), "x"));
    // A file with other content under the name of a WAV to be copied; it must stay as it is.
    QVERIFY(AudioTestSupport::writeFile(target(QFileInfo(present).fileName()), "kept"));
    const QString blocked = source("03-8001-A-0755-2-8001-20081128093021.wav");
    QVERIFY(PlaybackFixtures::writeRecording(blocked, 1));
    // The folder in the way of the copied WAV is not empty, while the one in the way of the TS4
    // conversion below is. Both rows must end as Failed.
    QVERIFY(QDir().mkpath(target(QFileInfo(blocked).fileName()) + "/inner"));
    QVERIFY(QDir().mkpath(target("03-8001-A-0755-2-8001-20081128093016.wav")));
    const QString missing = source("03-8001-A-0755-2-8001-20081128093020.TS2");

    // Some rows carry spaces around the path, which must be trimmed: the first outcome is compared
    // with the bare path further down.
    const QStringList rows = { QStringLiteral(" ") + ts2, missing, failing, wav, present,
        source("a.WAV"), ts4 + QStringLiteral("  "), blocked };
    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(SettingsStore(m_folder), rows, targetFolder());

    const QList<Status> expected = { WavExportOutcome::Converted, WavExportOutcome::Missing,
        WavExportOutcome::Failed, WavExportOutcome::Copied, WavExportOutcome::AlreadyPresent,
        WavExportOutcome::Skipped, WavExportOutcome::Converted, WavExportOutcome::Failed };
    // Checked before the loop, since at(i) must not run past the shorter list.
    QCOMPARE(outcomes.size(), expected.size());
    for (int i = 0; i < outcomes.size(); ++i)
        QCOMPARE(outcomes.at(i).status, expected.at(i));
    QCOMPARE(outcomes.at(0).recording, ts2);
    QCOMPARE(outcomes.at(0).output, target("03-8001-A-0755-2-8001-20081128093015.wav"));
    QCOMPARE(PlaybackFixtures::wavSamples(outcomes.at(0).output), 2 * 8000);
    QCOMPARE(PlaybackFixtures::wavSamples(outcomes.at(6).output), 2 * 8000);
    // The message of a failure names the output path, so a reader can tell which file was
    // affected.
    QVERIFY2(outcomes.at(2).failure.message.contains(outcomes.at(2).output),
        qPrintable(outcomes.at(2).failure.message));
    QCOMPARE(AudioTestSupport::readFile(outcomes.at(3).output), AudioTestSupport::readFile(wav));
    // For a WAV to be copied the name alone decides: the file counts as present even though its
    // content is not that of the recording.
    QCOMPARE(AudioTestSupport::readFile(outcomes.at(4).output), QByteArray("kept"));
    QVERIFY(!QFile::exists(target("a.WAV")));
    QVERIFY(!QFile::exists(m_folder + "Ts.lam"));
    QVERIFY(!WavExportSucceeded(outcomes));
}

void TestWavExport::cleanRunSucceeds()
{
    const QString ts2 = source("03-8001-A-0755-2-8001-20081128093015.TS2");
    QVERIFY(PlaybackFixtures::writeRecording(ts2, 1));
    QVERIFY(AudioTestSupport::writeFile(source("a.mp3"), "x"));
    // The MP3 is of a type that is not exported, so its row is Skipped and no file is needed for
    // it.
    const auto outcomes
        = ExportRecordingsAsWav(SettingsStore(m_folder), { ts2, source("a.mp3") }, targetFolder());
    QVERIFY(WavExportSucceeded(outcomes));
    // An empty list has no failed row and so counts as a success.
    QVERIFY(WavExportSucceeded({}));
    // A skipped row is no failure, but the save is not complete.
    QVERIFY(!WavExportComplete(outcomes));
    // Cut down to the converted row, the same list is complete.
    QVERIFY(WavExportComplete(outcomes.mid(0, 1)));
}

void TestWavExport::converterGetsModeByType()
{
    QStringList calls;
    const RecordingConverter convert = [&calls](
                                           const QString &recording, int mode, const QString &wav) {
        calls << QStringLiteral("%1 %2 %3")
                     .arg(QFileInfo(recording).fileName())
                     .arg(mode)
                     .arg(QFileInfo(wav).fileName());
        return ConvertResult::failure(ConvertResult::DiskFull, wav, QStringLiteral("disk full"));
    };
    // An empty name gives the calls/ folder itself.
    QVERIFY(QDir().mkpath(source(QString())));
    // A second of sound each, so neither is told as empty.
    for (const char *name : { "x.TS2", "y.TS4" })
        QVERIFY(AudioTestSupport::writeFile(source(name), QByteArray(4000, 'd')));
    const auto outcomes
        = ExportRecordingsAsWav({ source("y.TS4"), source("x.TS2") }, targetFolder(), convert);
    // TS2 is passed as mode 1 and TS4 as mode 2, in row order. That x.TS2 is reached at all shows
    // that a full disk on the first row does not end the export.
    QCOMPARE(calls, QStringList({ "y.TS4 2 y.wav", "x.TS2 1 x.wav" }));
    // The message is put together from the path and the reason given to failure().
    QCOMPARE(outcomes.at(1).failure.message,
        QStringLiteral("Cannot write \"%1\": disk full")
            .arg(targetFolder() + QStringLiteral("x.wav")));
}

// The minute row would show an error that grows with length, which a single second could hide.
void TestWavExport::savedWavListsAtTheRecordingsDuration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("seconds");
    QTest::newRow("TS2, one second") << "03-8001-A-0755-2-8001-20081128093015.TS2" << 1;
    QTest::newRow("TS2, a minute") << "03-8001-A-0755-2-8001-20081128093015.TS2" << 60;
    QTest::newRow("TS4, seven seconds") << "12-6025-B-8812-1-6025-20081201174502.TS4" << 7;
}

// The list reckons a WAV at 8000 bytes a second; A-law samples weigh just that, so a saved
// call lists as long as its recording, and at half the size 16-bit samples would take.
void TestWavExport::savedWavListsAtTheRecordingsDuration()
{
    QFETCH(QString, name);
    QFETCH(int, seconds);
    QVERIFY(PlaybackFixtures::writeRecording(source(name), seconds));
    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(SettingsStore(m_folder), { source(name) }, targetFolder());
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes.first().status, WavExportOutcome::Converted);

    // Builds the list entry from folder, name and size as the search would, so the duration comes
    // from the file size and not from decoding.
    const auto listed = [](const QString &path) {
        const QFileInfo file(path);
        return BuildCallRecord(
            file.path() + QLatin1Char('/'), file.fileName(), file.size(), kEnglishBase)
            .record;
    };
    const CallRecord recording = listed(source(name));
    const CallRecord wav = listed(outcomes.first().output);
    QCOMPARE(recording.DurationSeconds, seconds);
    // The WAV header adds some bytes to the samples, but they must not push the duration up by a
    // second.
    QCOMPARE(wav.DurationSeconds, recording.DurationSeconds);
    QCOMPARE(wav.DurationText, recording.DurationText);
    // One second may take up to 8099 bytes, which leaves less than 100 for the header; 16-bit
    // samples would need 16000.
    QVERIFY(QFileInfo(outcomes.first().output).size() < qint64(seconds) * 8000 + 100);
}

// Within one export a later recording never overwrites the WAV an earlier one was saved as, nor
// does any overwrite a WAV recording that was in the folder before. Row i lasts i + 1 seconds, so
// the samples show whose WAV the shared name holds.
void TestWavExport::laterSameNameIsNotWritten_data()
{
    // The seconds column is the length of the WAV expected under the shared name, so it equals the
    // winning row's index plus one. It is 0 where no row wins and the old file stays.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("presentBefore");
    QTest::addColumn<QList<Status>>("expected");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("seconds");
    const Status converted = WavExportOutcome::Converted;
    const Status taken = WavExportOutcome::NameTaken;
    const QString name = QStringLiteral("03-8001-A-0755-2-8001-20081128093015");
    QTest::newRow("same name in two folders")
        << QStringList { "a/" + name + ".TS2", "b/" + name + ".TS2" } << false
        << QList<Status> { converted, taken } << name + ".wav" << 1;
    // All three names are cut at their first .TS2 and end up as 03-8001-A-0755.wav, even within
    // one folder.
    QTest::newRow("numbered parts map to one name")
        << QStringList { "03-8001-A-0755.TS2-1-8001-20081128093015.TS2",
               "03-8001-A-0755.TS2-2-8001-20081128093015.TS2",
               "b/03-8001-A-0755.TS2-1-8001-20081128093015.TS2" }
        << false << QList<Status> { converted, taken, taken } << "03-8001-A-0755.wav" << 1;
    // The order of the rows decides, not the type: the TS4 comes first and gets the name.
    QTest::newRow("TS2 and TS4 of one name")
        << QStringList { name + ".TS4", name + ".TS2" } << false
        << QList<Status> { converted, taken } << name + ".wav" << 1;
    QTest::newRow("wav copied twice")
        << QStringList { "a/" + name + ".wav", "b/" + name + ".wav" } << false
        << QList<Status> { WavExportOutcome::Copied, taken } << name + ".wav" << 1;
    QTest::newRow("WAV recording from before the export is kept")
        << QStringList { "a/" + name + ".TS2", "b/" + name + ".TS2" } << true
        << QList<Status> { taken, taken } << name + ".wav" << 0;
    // A name counts as used once a WAV was saved under it. The first row fails, the second gets
    // the name with its 2 seconds, and the third finds it taken.
    QTest::newRow("a failed conversion leaves the name free")
        << QStringList { "fails/" + name + ".TS2", "b/" + name + ".TS2", "c/" + name + ".TS2" }
        << false << QList<Status> { WavExportOutcome::Failed, converted, taken } << name + ".wav"
        << 2;
}

void TestWavExport::laterSameNameIsNotWritten()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, presentBefore);
    QFETCH(QList<Status>, expected);
    QFETCH(QString, output);
    QFETCH(int, seconds);
    QStringList recordings;
    for (int i = 0; i < rows.size(); ++i) {
        recordings.append(source(rows.at(i)));
        QVERIFY(PlaybackFixtures::writeRecording(recordings.last(), i + 1));
    }
    // The content is not a real WAV. The file is protected by its name, which is that of a
    // recording.
    if (presentBefore)
        QVERIFY(AudioTestSupport::writeFile(target(output), "old"));
    const SettingsStore settings(m_folder);
    // Converts for real except for rows under fails/, which return a failure without writing
    // anything. That gives one failing row among working ones.
    const RecordingConverter convert
        = [settings](const QString &recording, int mode, const QString &wav) {
              if (recording.contains(QLatin1String("/fails/")))
                  return ConvertResult::failure(ConvertResult::DiskFull, QStringLiteral("full"));
              return ConvertRecordingToWav(settings, recording, mode, wav);
          };

    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(recordings, targetFolder(), convert);

    QCOMPARE(outcomes.size(), expected.size());
    for (int i = 0; i < outcomes.size(); ++i) {
        QCOMPARE(outcomes.at(i).status, expected.at(i));
        // A taken or failed row still names the output it wanted, which the report needs to print.
        QCOMPARE(outcomes.at(i).output, target(output));
    }
    // Exactly one file is left, so neither a failed nor a refused row leaves a second or partial
    // one behind.
    QCOMPARE(QDir(targetFolder()).entryList(QDir::Files), QStringList { output });
    if (presentBefore)
        QCOMPARE(AudioTestSupport::readFile(target(output)), QByteArray("old"));
    else
        QCOMPARE(PlaybackFixtures::wavSamples(target(output)), seconds * 8000);
    QVERIFY(!WavExportSucceeded(outcomes));
    const QString report = WavExportReport(outcomes, 3000);
    // The heading carries the number of refused rows, counted here from the expected statuses.
    const QString heading = QStringLiteral("same WAV name; not overwritten (%1)")
                                .arg(expected.count(WavExportOutcome::NameTaken));
    QVERIFY2(report.contains(heading), qPrintable(report));
    // The last row is refused in each data set, so its line must show both the recording and the
    // WAV that kept the name.
    QVERIFY2(report.contains(recordings.last() + ": " + target(output)), qPrintable(report));
}

// The base 3000 selects English, 1000 Simplified and 2000 Traditional Chinese. The counts are 1
// throughout because report() gives each status to exactly one row.
void TestWavExport::report_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("failure"); // the failed row's reason, in plain words
    QTest::newRow("English") << 3000
                             << QStringList { "Saved 1 of the 8 selected recordings",
                                    "not found (1)", "Could not be saved (1)",
                                    "Empty or damaged (less than a second of sound)",
                                    "same WAV name; not overwritten (1)", "stopped (1)",
                                    "already in the folder", "case-sensitive); skipped (1)" }
                             << "\"/out/r2.wav\" could not be written: the disk is full.";
    QTest::newRow("Simplified Chinese")
        << 1000
        << QStringList { "选中的 8 个录音中,有 1 个已保存为 WAV 文件。", "找不到录音文件(1 个)",
               "录音为空或已损坏(不到一秒),没有保存为 WAV 文件(1 个)", "保存失败(1 个)",
               "同名的 WAV 文件,没有覆盖(1 个)", "保存已停止,没有保存(1 个)", "区分大小写" }
        << "磁盘已满,无法写入“/out/r2.wav”。";
    QTest::newRow("Traditional Chinese")
        << 2000
        << QStringList { "選取的 8 個錄音中,有 1 個已儲存為 WAV 檔。", "儲存失敗(1 個)",
               "錄音為空或已損毀(不到一秒),沒有儲存為 WAV 檔(1 個)", "同名的 WAV 檔,沒有覆寫(1 個)",
               "儲存已停止,沒有儲存(1 個)", "目的資料夾", "區分大小寫" }
        << "磁碟已滿,無法寫入「/out/r2.wav」。";
}

void TestWavExport::report()
{
    QFETCH(int, languageBase);
    QFETCH(QStringList, texts);
    QFETCH(QString, failure);
    // One row per status. The position becomes the number in the file name, so /calls/r2.TS2 is
    // the failed row and /calls/r5.TS2 the one whose name was taken.
    const Status statuses[] = { WavExportOutcome::Converted, WavExportOutcome::Missing,
        WavExportOutcome::Failed, WavExportOutcome::AlreadyPresent, WavExportOutcome::Skipped,
        WavExportOutcome::NameTaken, WavExportOutcome::Stopped, WavExportOutcome::EmptyOrDamaged };
    QList<WavExportOutcome> outcomes(std::size(statuses));
    for (int i = 0; i < outcomes.size(); ++i) {
        outcomes[i].status = statuses[i];
        outcomes[i].recording = QStringLiteral("/calls/r%1.TS2").arg(i);
    }
    // The failure carries a code, the path and the system's own text. The report must be worded
    // from the code and the path, in the chosen language.
    outcomes[2].failure = ConvertResult::failure(ConvertResult::DiskFull,
        QStringLiteral("/out/r2.wav"), QStringLiteral("No space left on device"));
    // The refused row points at the WAV that r0 was saved as.
    outcomes[5].output = QStringLiteral("/out/r0.wav");
    const QString report = WavExportReport(outcomes, languageBase);
    for (const QString &text : texts)
        QVERIFY2(report.contains(text, Qt::CaseInsensitive), qPrintable(report));
    QVERIFY(report.contains("/calls/r1.TS2"));
    QVERIFY2(report.contains(QStringLiteral("/calls/r2.TS2: ") + failure), qPrintable(report));
    // The system's words are the tool's, never the window's.
    QVERIFY2(!report.contains(QStringLiteral("No space left")), qPrintable(report));
    QVERIFY(report.contains("/calls/r5.TS2: /out/r0.wav"));
    // A saved recording is counted but not listed. The check looks for the .TS2 path, since r0.wav
    // does appear in the line of r5.
    QVERIFY(!report.contains("/calls/r0.TS2"));
}

// Twelve missing rows are numbered r00 to r11. The first ten, up to r09, are listed, and r10 and
// r11 are summed up as 2 more.
void TestWavExport::reportListsAtMostTenPerGroup()
{
    QList<WavExportOutcome> outcomes(12);
    for (int i = 0; i < outcomes.size(); ++i) {
        outcomes[i].status = WavExportOutcome::Missing;
        outcomes[i].recording = QStringLiteral("/calls/r%1.TS2").arg(i, 2, 10, QLatin1Char('0'));
    }
    const QString report = WavExportReport(outcomes, 3000);
    QVERIFY(report.contains("Saved 0 of the 12"));
    QVERIFY(report.contains("/calls/r09.TS2"));
    QVERIFY(!report.contains("/calls/r10.TS2"));
    QVERIFY2(report.contains("... and 2 more"), qPrintable(report));
}

// The limit is one second of 8000 samples: 4000 bytes at 4 bits for TS2 and 2000 bytes at 2 bits
// for TS4. One byte less already counts as empty or damaged.
void TestWavExport::emptyOrDamagedGivesNoWav_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<Status>("status");
    QTest::newRow("empty TS2") << "TS2" << 0 << WavExportOutcome::EmptyOrDamaged;
    QTest::newRow("TS2 short of a second") << "TS2" << 3999 << WavExportOutcome::EmptyOrDamaged;
    QTest::newRow("TS2 of a second") << "TS2" << 4000 << WavExportOutcome::Converted;
    QTest::newRow("TS4 short of a second") << "TS4" << 1999 << WavExportOutcome::EmptyOrDamaged;
    QTest::newRow("TS4 of a second") << "TS4" << 2000 << WavExportOutcome::Converted;
}

// A recording that playback tells as empty or damaged leaves no WAV of no sound behind.
void TestWavExport::emptyOrDamagedGivesNoWav()
{
    QFETCH(QString, type);
    QFETCH(int, bytes);
    QFETCH(Status, status);
    const QString recording = source("03-8001-A-0755-2-8001-20081128093015." + type);
    QVERIFY(QDir().mkpath(source(QString())));
    // The filling is the same for all rows, so type and size alone decide the outcome.
    QVERIFY(AudioTestSupport::writeFile(recording, QByteArray(bytes, '\x5a')));
    const QList<WavExportOutcome> outcomes = ExportRecordingsAsWav(
        { recording }, targetFolder(), PackingConverter(G726Packing::Rfc3551));
    QCOMPARE(outcomes.first().status, status);
    const QString wav = target("03-8001-A-0755-2-8001-20081128093015.wav");
    // An empty or damaged recording must leave no file at all, and it makes the export as a whole
    // unsuccessful.
    QCOMPARE(QFile::exists(wav), status == WavExportOutcome::Converted);
    QCOMPARE(WavExportSucceeded(outcomes), status == WavExportOutcome::Converted);
}

void TestWavExport::fileInTheWayFollowsTheAnswer_data()
{
    QTest::addColumn<int>("answer"); // 0 none asked (a recording of the list), 1 yes, 2 no
    QTest::addColumn<Status>("status");
    QTest::newRow("a recording of the list") << 0 << WavExportOutcome::NameTaken;
    QTest::newRow("replaced") << 1 << WavExportOutcome::Converted;
    QTest::newRow("kept") << 2 << WavExportOutcome::AlreadyPresent;
}

// A file under the output name is written over only when the user allowed it; the rows after
// the one saved under that name stay protected as before.
void TestWavExport::fileInTheWayFollowsTheAnswer()
{
    QFETCH(int, answer);
    QFETCH(Status, status);
    // Both recordings map to one output but differ in length, 2 and 3 seconds, so the WAV shows
    // which of them was written.
    const QString first = source("03-8001-A-0755-2-8001-20081128093015.TS2");
    const QString second = source("s/03-8001-A-0755-2-8001-20081128093015.TS2");
    QVERIFY(PlaybackFixtures::writeRecording(first, 2));
    QVERIFY(PlaybackFixtures::writeRecording(second, 3));
    const QString wav = target("03-8001-A-0755-2-8001-20081128093015.wav");
    QVERIFY(AudioTestSupport::writeFile(wav, "there before"));
    // With answer 0 both sets stay empty. A file in neither set is treated as a recording of the
    // list and is never replaced.
    WavExportExisting existing;
    if (answer == 1)
        existing.replace.insert(wav);
    if (answer == 2)
        existing.keep.insert(wav);
    WavExportJob job(
        { first, second }, targetFolder(), PackingConverter(G726Packing::Rfc3551), 2, existing);
    const QList<WavExportOutcome> outcomes = job.runToEnd();
    QCOMPARE(outcomes.at(0).status, status);
    // A kept file makes both rows AlreadyPresent. After a replacement the name belongs to the
    // first row, so the second is refused: the permission covers the file that was there before,
    // not the new WAV.
    QCOMPARE(outcomes.at(1).status,
        answer == 2 ? WavExportOutcome::AlreadyPresent : WavExportOutcome::NameTaken);
    // 16000 samples prove that the first recording is still there; the second would have given
    // 24000.
    if (answer == 1)
        QCOMPARE(PlaybackFixtures::wavSamples(wav), 2 * 8000);
    else
        QCOMPARE(AudioTestSupport::readFile(wav), QByteArray("there before"));
}

// Only a conversion that will run writes over a file: copies, missing and empty recordings, and
// a folder under the name are left out, and a name shared by rows is named once.
void TestWavExport::filesInTheWayAreThoseAConversionWritesOver()
{
    // One stem per case: 0 is converted and listed twice, 1 is copied, 2 is too short, 3 is
    // missing, 4 is a TS4 with spaces before its path, and 5 has a folder under its output name.
    const QStringList stems
        = { "03-8001-A-0755-2-8001-20081128093011", "03-8001-A-0755-2-8001-20081128093012",
              "03-8001-A-0755-2-8001-20081128093013", "03-8001-A-0755-2-8001-20081128093014",
              "03-8001-A-0755-2-8001-20081128093015", "03-8001-A-0755-2-8001-20081128093016" };
    for (const QString &stem : stems)
        QVERIFY(AudioTestSupport::writeFile(target(stem + ".wav"), "there before"));
    QVERIFY(PlaybackFixtures::writeRecording(source(stems[0] + ".TS2"), 1));
    QVERIFY(PlaybackFixtures::writeRecording(source(stems[1] + ".wav"), 1));
    // Three bytes are less than a second of sound, so this row will not be converted.
    QVERIFY(AudioTestSupport::writeFile(source(stems[2] + ".TS2"), "abc"));
    QVERIFY(PlaybackFixtures::writeRecording(source(stems[4] + ".TS4"), 1));
    QVERIFY(PlaybackFixtures::writeRecording(source(stems[5] + ".TS2"), 1));
    // The file written in the loop above has to go first, because a folder cannot be made under a
    // name in use.
    QVERIFY(QFile::remove(target(stems[5] + ".wav")));
    QVERIFY(QDir().mkpath(target(stems[5] + ".wav")));
    const QStringList recordings = { source(stems[0] + ".TS2"), source(stems[1] + ".wav"),
        source(stems[2] + ".TS2"), source(stems[3] + ".TS2"), "  " + source(stems[4] + ".TS4"),
        source(stems[5] + ".TS2"), source(stems[0] + ".TS2") };
    // Of the seven rows just stems 0 and 4 are named, in row order, and stem 0 once although it is
    // listed twice.
    QCOMPARE(WavExportFilesInTheWay(recordings, targetFolder()),
        QStringList({ target(stems[0] + ".wav"), target(stems[4] + ".wav") }));
}

// The tests need no application object. The moc output is included because the Q_OBJECT class is
// declared in this source file.
QTEST_APPLESS_MAIN(TestWavExport)
#include "test_wavexport.moc"

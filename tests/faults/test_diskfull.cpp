// A disk that fills up during a WAV export, a spreadsheet export or an INI write: the operation
// fails with the system's reason, and every file that was there before is still there, intact.
#include "faultsupport.h"

#include "audio/wavexport.h"
#include "core/iniprofile.h"
#include "records/gridrowcodec.h"
#include "records/xlsxexport.h"

#include "core/settingsstore.h"
#include <QTemporaryDir>

#include <QtTest>

using namespace FaultSupport;

namespace {

// The name an export gives the first recording of wavExportIntoFullFolder: the same stem, with
// .TS2 replaced by .wav. A file already lying there under it makes that export end in NameTaken.
const QString kOldWav = QStringLiteral("01-100-A-0755-1-200-20240101120000.wav");

// A spreadsheet row of ten cells, the last one a recording's path.
QString RowText(int index)
{
    // One arg() call fills both %1 places, so the phone cell and the path agree: index 7 puts
    // 07551237 in both.
    return QStringLiteral("01\t100\t2024-01-01 12:00:00\t00:01:00\t0755123%1\tIncoming\t1\t200\t"
                          "Local\t/rec/01-100-A-0755123%1-1-200-20240101120000.TS2")
        .arg(index);
}

} // namespace

// Each test puts its files in place, calls fill(), lists the folder, runs one operation and then
// compares contents and listing with what it noted before. The files must be written before
// fill(), because nothing of their size fits afterwards.
class TestDiskFull : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void iniWrite();
    void wavExportIntoFullFolder();
    void wavExportNeedsNoRoomInProgramFolder();
    void spreadsheetExport();

private:
    QString m_folder; // the program folder, ending in "/"
    // Set once by initTestCase; tells every FullDisk whether it may try a tmpfs.
    bool m_mayMount = false;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDiskFull::initTestCase()
{
    // Qt Test runs this slot once before the others, so the private mount table is in place before
    // a test mounts anything.
    m_mayMount = EnterPrivateMounts();
    if (!m_mayMount)
        qInfo("no mounts allowed: a file size limit stands in for the full disk");
}

void TestDiskFull::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + u'/';
}

void TestDiskFull::cleanup()
{
    // The test's FullDisk is a local of the test function, so it is already destroyed when the
    // folder is removed here.
    m_dir.reset();
}

void TestDiskFull::iniWrite()
{
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    FullDisk disk(folder, m_mayMount);
    const QString path = folder + QStringLiteral("/RECini.ini");
    const QByteArray before = "[Language]\nAuto=English\n[Mp_palyFileType]\nValue=2\n";
    QVERIFY(WriteFile(path, before));
    QVERIFY(disk.fill());
    // Listed after fill(), so that a filler file belongs to the expected state.
    const QStringList entries = EntriesOf(folder);

    IniProfile profile(path);
    // The 8,000 characters are far more than the few bytes that may still fit after fill().
    const IniResult result = profile.writeText(
        QStringLiteral("Mp_nameStr"), QStringLiteral("Value"), QString(8000, u'p'));
    QCOMPARE(result.code, IniResult::WriteFailed);
    // A full tmpfs and the file size limit fail with different errors, so the expected words come
    // from the disk object instead of being fixed here.
    QVERIFY2(result.message.contains(disk.reason()) && result.message.contains(path),
        qPrintable(result.message + QStringLiteral(" / ") + disk.method()));
    QCOMPARE(ReadFile(path), before);
    // An equal listing means that the failed write left no work file behind.
    QCOMPARE(EntriesOf(folder), entries);
    // The same profile object must still read the old value after its failed write; the default of
    // 0 would show that it was lost.
    QCOMPARE(profile.readInt(QStringLiteral("Mp_palyFileType"), QStringLiteral("Value"), 0), 2);
}

void TestDiskFull::wavExportIntoFullFolder()
{
    // The recordings lie outside the disk that gets filled, so reading them is not affected and
    // just the target lacks room.
    const QString recordings = m_dir->filePath(QStringLiteral("rec"));
    QVERIFY(QDir().mkpath(recordings));
    const QString first = recordings + QStringLiteral("/01-100-A-0755-1-200-20240101120000.TS2");
    const QString second = recordings + QStringLiteral("/02-100-B-0755-1-200-20240101120100.TS4");
    QVERIFY(WriteFile(first, NoiseBytes(40000, 1)));
    QVERIFY(WriteFile(second, NoiseBytes(40000, 2)));

    const QString target = m_dir->filePath(QStringLiteral("target"));
    FullDisk disk(target, m_mayMount);
    // The first recording was exported here before; that WAV is kept, not written again.
    const QByteArray earlier = NoiseBytes(3000, 3);
    QVERIFY(WriteFile(target + u'/' + kOldWav, earlier));
    QVERIFY(disk.fill());
    const QStringList entries = EntriesOf(target);

    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(SettingsStore(m_folder), { first, second }, target + u'/');
    QCOMPARE(outcomes.size(), 2);
    // Outcomes come in the order of the recordings passed in: the first meets the existing WAV,
    // the second has to be written and runs out of room.
    QCOMPARE(outcomes.first().status, WavExportOutcome::NameTaken);
    QCOMPARE(outcomes.last().status, WavExportOutcome::Failed);
    QVERIFY2(outcomes.last().failure.message.contains(disk.reason()),
        qPrintable(outcomes.last().failure.message));
    QVERIFY(!WavExportSucceeded(outcomes));
    const QString report = WavExportReport(outcomes, 3000);
    // The report tells the failure in plain words; the system's are the tool's.
    QVERIFY2(report.startsWith(QStringLiteral("Saved 0 of the 2")) && report.contains(first)
            && report.contains(second) && report.contains(QStringLiteral("could not be written"))
            && !report.contains(disk.reason()),
        qPrintable(report));
    QCOMPARE(ReadFile(target + u'/' + kOldWav), earlier);
    // Neither a partial WAV nor a work file of the second recording may remain.
    QCOMPARE(EntriesOf(target), entries);
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("Ts.lam")));
}

// The WAV is written under a work name beside it, so a full program folder stops no export and
// is left as it was.
void TestDiskFull::wavExportNeedsNoRoomInProgramFolder()
{
    const QString recording
        = m_dir->filePath(QStringLiteral("01-100-A-0755-1-200-20240101120000.TS2"));
    QVERIFY(WriteFile(recording, NoiseBytes(40000, 4)));
    const QString target = m_dir->filePath(QStringLiteral("target"));
    // The target stays on the ordinary disk; here it is the program folder that is filled.
    QVERIFY(QDir().mkpath(target));
    const QString program = m_dir->filePath(QStringLiteral("program"));
    FullDisk disk(program, m_mayMount);
    // Points the SettingsStore below at the full disk; init() sets m_folder back for the next
    // test.
    m_folder = program + u'/';
    const QByteArray settings = "[Decode]\nPacking=RFC3551\n";
    QVERIFY(WriteFile(program + QStringLiteral("/RECini.ini"), settings));
    QVERIFY(disk.fill());
    const QStringList entries = EntriesOf(program);

    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(SettingsStore(m_folder), { recording }, target + u'/');
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes.first().status, WavExportOutcome::Converted);
    QCOMPARE(EntriesOf(program), entries);
    QCOMPARE(ReadFile(program + QStringLiteral("/RECini.ini")), settings);
    // Exactly one entry: the finished WAV is there and its work name is gone.
    QCOMPARE(EntriesOf(target), QStringList { "01-100-A-0755-1-200-20240101120000.wav" });
}

void TestDiskFull::spreadsheetExport()
{
    const QString folder = m_dir->filePath(QStringLiteral("sheets"));
    FullDisk disk(folder, m_mayMount);
    const QString path = folder + QStringLiteral("/list.xlsx");
    const QByteArray earlier = NoiseBytes(5000, 5);
    QVERIFY(WriteFile(path, earlier));
    QVERIFY(disk.fill());
    const QStringList entries = EntriesOf(folder);

    int next = 0;
    QByteArray stored;
    // The export pulls its rows through this callback until it returns false, here after rows 0 to
    // 4999.
    const XlsxExportResult result = XlsxExport(kEnglishBase).write(path, [&](QByteArrayView *row) {
        if (next == 5000)
            return false;
        // The row is handed over as a view, so its bytes are kept in a variable outside the
        // lambda; a local one would be gone when the callback returns.
        stored = GridRowCodec::EncodeRowText(RowText(next++));
        *row = stored;
        return true;
    });
    QVERIFY(!result.ok());
    QVERIFY2(result.message.contains(path) && result.message.contains(disk.reason()),
        qPrintable(result.message));
    qInfo("%s: %s", qPrintable(disk.method()), qPrintable(result.message));
    QCOMPARE(ReadFile(path), earlier);
    // The earlier list.xlsx is still the one expected there, with no half-written workbook beside
    // it.
    QCOMPARE(EntriesOf(folder), entries);
}

QTEST_GUILESS_MAIN(TestDiskFull)
#include "test_diskfull.moc"

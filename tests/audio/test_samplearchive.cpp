/*
 * Checks that a generated archive of sample recordings can be searched, decoded and reproduced.
 * Each test has generate() write a small tree into its own temporary folder, lists it with
 * filesBelow(), and reads the names back through BuildCallRecord() or the audio through the
 * converter. The time of writing and the seed are fixed, so expected counts and names hold from
 * run to run.
 */
#include "audio/converter.h"
#include "audio/recordingdecode.h"
#include "audiotestsupport.h"
#include "samplearchive.h"
#include "search/callrecord.h"
#include "search/recordname.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace AudioTestSupport;

namespace {

// The year matters: recordingsDecodeToSpeechLevels() picks out the regular names by "-2026", so a
// date in another year needs that filter changed too.
const QDateTime kWrittenAt(QDate(2026, 3, 10), QTime(9, 30));

// Returns paths relative to root, which must not end in a slash: below "/tmp/a" the file
// "/tmp/a/x/y.TS2" becomes "x/y.TS2". Sorting is needed because QDirIterator promises no order and
// the tests compare whole lists.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // The Hidden flag also lets the walk enter hidden folders, which specialNamesAndFolders()
    // looks for.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(root.size() + 1));
    files.sort();
    return files;
}

// Root mean square: 300 and -400 give the root of 125000, about 354. The sum is a double because
// three full-scale squares already exceed an int. No samples give 0, which avoids a division by
// zero and fails the level check.
double rms(const QVector<qint16> &samples)
{
    double sum = 0;
    for (qint16 sample : samples)
        sum += double(sample) * sample;
    return samples.isEmpty() ? 0 : std::sqrt(sum / samples.size());
}

} // namespace

class TestSampleArchive : public QObject {
    Q_OBJECT

private slots:
    void recordingsDecodeToSpeechLevels();
    void callsFallInTheDaysBeforeWriting();
    void specialNamesAndFolders();
    void seedGivesTheSameTree();
    void sparseAndEmptyContent();

private:
    SampleArchiveCounts generate(
        const QString &root, SampleArchiveOptions::Content content, quint32 seed = 5);
};

SampleArchiveCounts TestSampleArchive::generate(
    const QString &root, SampleArchiveOptions::Content content, quint32 seed)
{
    SampleArchiveOptions options;
    options.root = root;
    options.recordings = 24;
    options.folders = 5;
    options.seed = seed;
    options.content = content;
    options.minSeconds = 2;
    options.maxSeconds = 3;
    options.writtenAt = kWrittenAt;
    SampleArchive archive(options);
    const ConvertResult result = archive.write();
    // Only a warning, as QVERIFY returns without a value and cannot be used in a function that
    // returns one.
    if (!result.ok())
        qWarning("%s", qPrintable(result.message));
    return archive.counts();
}

// Every listed recording has a valid name and time, a duration from its size, and real audio.
void TestSampleArchive::recordingsDecodeToSpeechLevels()
{
    QTemporaryDir dir;
    const SampleArchiveCounts counts = generate(dir.path(), SampleArchiveOptions::Content::Audio);
    QCOMPARE(counts.ts2 + counts.ts4 + counts.wav, 24);
    QVERIFY(counts.ts2 > 0 && counts.ts4 > 0 && counts.wav > 0);
    int decoded = 0;
    // The list is complete before the loop starts, so the out.wav written into the same folder
    // below is never visited as a recording.
    for (const QString &file : filesBelow(dir.path())) {
        const QFileInfo info(dir.filePath(file));
        if (!info.fileName().contains(QLatin1String("-2026"))) // the odd names and notes.txt
            continue;
        QVERIFY2(IsRecordingName(info.fileName()), qPrintable(file));
        const CallRecordResult built
            = BuildCallRecord(info.path() + '/', info.fileName(), info.size(), kEnglishBase);
        QVERIFY(built.ok() && built.record.CallTimeValid);
        // The limits are the minSeconds and maxSeconds set in generate().
        QVERIFY2(built.record.DurationSeconds >= 2 && built.record.DurationSeconds <= 3,
            qPrintable(file));
        // Mode 0 means nothing to decode. The final count proves that it is returned for the WAV
        // files alone.
        const int mode = RecordingDecodeMode(file);
        if (mode == 0)
            continue;
        QVERIFY(ConvertRecordingToWav(
            info.filePath(), mode, dir.filePath("out.wav"), G726Packing::Rfc3551)
                    .ok());
        const double level = rms(readWave(dir.filePath("out.wav")).samples);
        // Silence would give 0 and a signal at full scale up to 32767, so both fall outside these
        // limits.
        QVERIFY2(level > 500 && level < 12000, qPrintable(QString::number(level)));
        ++decoded;
    }
    QCOMPARE(decoded, counts.ts2 + counts.ts4);
}

// A first search of today, with the preset's every box ticked, must find calls; none may lie ahead.
void TestSampleArchive::callsFallInTheDaysBeforeWriting()
{
    QTemporaryDir dir;
    const SampleArchiveCounts counts = generate(dir.path(), SampleArchiveOptions::Content::Empty);
    // Midnight seven days back, 2026-03-03 00:00. The upper limit is exclusive: a call at 09:30 on
    // the day of writing would fail.
    const QDateTime first(kWrittenAt.date().addDays(-7), QTime(0, 0));
    int today = 0, recordings = 0, lowerCaseWav = 0;
    for (const QString &file : filesBelow(dir.path())) {
        const QString name = QFileInfo(file).fileName();
        if (name.contains(QLatin1String("2008")) || name.endsWith(QLatin1String(".txt")))
            continue;
        // Name and time are all that is checked, so a made-up folder and size 0 will do.
        const CallRecordResult built = BuildCallRecord(QStringLiteral("/"), name, 0, kEnglishBase);
        QVERIFY2(built.ok() && built.record.CallTimeValid, qPrintable(name));
        const QDateTime time
            = QDateTime::fromString(built.record.CallTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(time >= first && time < kWrittenAt, qPrintable(name));
        today += time.date() == kWrittenAt.date();
        lowerCaseWav += name.endsWith(QLatin1String(".wav"));
        ++recordings;
    }
    QCOMPARE(recordings, 24);
    // A fifth of the calls fall on the day of writing; whole-number division makes that 4 of 24.
    QCOMPARE(today, 24 / 5);
    // The ending is compared with case, so this holds only if every counted WAV is written as
    // ".wav".
    QCOMPARE(lowerCaseWav, counts.wav);
    QVERIFY(counts.wav > 0);
}

void TestSampleArchive::specialNamesAndFolders()
{
    QTemporaryDir dir;
    generate(dir.path(), SampleArchiveOptions::Content::Audio);
    const QStringList files = filesBelow(dir.path());
    // The slash makes the whole file name match, not just its end, and also means that a file
    // lying directly in the root is not found.
    const auto nameIn = [&files](const QString &name) {
        for (const QString &file : files)
            if (file.endsWith('/' + name))
                return true;
        return false;
    };
    // One field too many makes this name invalid, yet the archive must contain it, so that a
    // search meets a file it has to pass over.
    QVERIFY(!IsRecordingName("03-8001-A-0755-1234-2-8001-20081128093015.TS2"));
    QVERIFY(nameIn("03-8001-A-0755-1234-2-8001-20081128093015.TS2"));
    // Six hyphens as in a regular name, but with nothing between them: only the time is filled in.
    QVERIFY(nameIn("------20081128093015.TS2"));
    QVERIFY(nameIn("05-8005-A-88123456-1-8005-20081128101500.ts2"));
    QVERIFY(nameIn("notes.txt"));
    bool hidden = false, nested = false;
    for (const QString &file : files) {
        // Paths are relative, so a leading dot means a hidden entry at the top, and two slashes
        // mean a file at least two folders deep.
        hidden = hidden || file.startsWith(QLatin1Char('.'));
        nested = nested || file.count(QLatin1Char('/')) >= 2;
    }
    QVERIFY(hidden && nested);
}

void TestSampleArchive::seedGivesTheSameTree()
{
    QTemporaryDir first, second, third;
    generate(first.path(), SampleArchiveOptions::Content::Audio);
    generate(second.path(), SampleArchiveOptions::Content::Audio);
    // Seed 6 instead of the default 5 must change the names themselves, not just the audio.
    generate(third.path(), SampleArchiveOptions::Content::Audio, 6);
    const QStringList files = filesBelow(first.path());
    QCOMPARE(filesBelow(second.path()), files);
    QVERIFY(filesBelow(third.path()) != files);
    for (const QString &file : files)
        QCOMPARE(readFile(second.filePath(file)), readFile(first.filePath(file)));
}

void TestSampleArchive::sparseAndEmptyContent()
{
    QTemporaryDir audio, sparse, empty;
    generate(audio.path(), SampleArchiveOptions::Content::Audio);
    generate(sparse.path(), SampleArchiveOptions::Content::Sparse);
    generate(empty.path(), SampleArchiveOptions::Content::Empty);
    // The kind of content must not influence the names, so all three trees have to match and one
    // list serves for all.
    const QStringList files = filesBelow(empty.path());
    QCOMPARE(filesBelow(sparse.path()), files);
    QCOMPARE(filesBelow(audio.path()), files);
    for (const QString &file : files) {
        const qint64 size = QFileInfo(sparse.filePath(file)).size();
        // Bytes in one second of each format. Two seconds of TS4 are 4000 bytes, for example. TS2
        // is compared without case because one special name ends in ".ts2".
        const int perSecond = file.endsWith(QLatin1String("TS2"), Qt::CaseInsensitive) ? 4000
            : file.endsWith(QLatin1String("TS4"))                                      ? 2000
                                                                                       : 8000;
        // The sparse size must be whole seconds exactly, WAV files included, so extra header bytes
        // on top would fail here. The text file is no recording and is left out.
        if (!file.endsWith(QLatin1String(".txt")))
            QVERIFY2(size % perSecond == 0 && size > 0, qPrintable(file));
        if (!file.endsWith(QLatin1String(".txt")))
            QCOMPARE(QFileInfo(empty.filePath(file)).size(), 0);
    }
}

QTEST_APPLESS_MAIN(TestSampleArchive)
#include "test_samplearchive.moc"

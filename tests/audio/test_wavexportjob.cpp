#include "audio/converter.h"
#include "audio/wavexportjob.h"
#include "audiotestsupport.h"
#include "core/workfiles.h"
#include "playbackfixtures.h"

#include <QDir>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using Status = WavExportOutcome::Status;

namespace {

// Upper limit for each wait, in milliseconds. A job that hangs then fails its test after 20
// seconds instead of blocking the run.
constexpr int kWaitMs = 20000;

// The most conversions that ran at once.
struct ConcurrencyWatch {
    std::atomic<int> running { 0 };
    std::atomic<int> peak { 0 };

    // Raises the peak without a lock. When another thread changes it first, the exchange fails and
    // loads the new value into seen. For example, with now = 3 and seen = 2, a peak that has
    // meanwhile become 4 ends the loop and stays 4.
    void enter()
    {
        const int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
    }
    void leave() { --running; }
};

// Every entry of a folder, hidden ones too.
QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Takes news until the job has ended; false when it does not end in time.
bool TakeToEnd(WavExportJob &job, QList<WavExportOutcome> *outcomes)
{
    // Each take() hands over only the outcomes that are new, so they are added up here. The
    // finished flag is looked at after that, or the last batch would be lost. The short wait lets
    // the deadline be checked about every 100 ms.
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        job.waitForNews(100);
        const WavExportJob::News news = job.take();
        *outcomes += news.outcomes;
        if (news.finished)
            return true;
    }
    return false;
}

} // namespace

// Save as WAV on worker threads: each row ends as a run in row order ends it, the outcomes come
// in row order, a stop keeps what was saved, and conversions never share a work file.
class TestWavExportJob : public QObject {
    Q_OBJECT

private slots:
    void init();
    void workersGiveTheOrderedOutcomes_data();
    void workersGiveTheOrderedOutcomes();
    void outcomesArriveInRowOrder();
    void stopKeepsWhatWasSaved();
    void conversionsSideBySideKeepTheirWorkFilesApart();

private:
    QString source(const QString &name) const { return m_dir->filePath("calls/" + name); }
    QString target(const QString &name) const { return m_dir->filePath("out/" + name); }
    QString targetFolder() const { return m_dir->filePath("out") + QLatin1Char('/'); }
    QString workFolder() const { return m_dir->filePath("program") + QLatin1Char('/'); }
    QStringList distinctRecordings(int count);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWavExportJob::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(targetFolder()));
    QVERIFY(QDir().mkpath(workFolder()));
}

// One-second recordings with WAV names of their own, each a different signal.
QStringList TestWavExportJob::distinctRecordings(int count)
{
    QStringList recordings;
    for (int i = 0; i < count; ++i) {
        recordings.append(source(QStringLiteral("03-8001-A-0755-2-8001-200811280930%1.TS2")
                                     .arg(i, 2, 10, QLatin1Char('0'))));
        // The third argument gives each recording its own signal, so that mixed-up output shows in
        // the bytes. On failure the list is empty, and the size check in the calling test reports
        // it.
        if (!PlaybackFixtures::writeRecording(recordings.last(), 1, quint32(i + 1)))
            return {};
    }
    return recordings;
}

void TestWavExportJob::workersGiveTheOrderedOutcomes_data()
{
    QTest::addColumn<int>("workers");
    QTest::newRow("one after the other") << 1;
    QTest::newRow("two workers") << 2;
    QTest::newRow("four workers") << 4;
}

// Distinct names, a shared name whose first conversion fails, a missing and a skipped row, and a
// conversion that throws:
// whatever the number of workers, every row ends as a run in row order ends it.
void TestWavExportJob::workersGiveTheOrderedOutcomes()
{
    QFETCH(int, workers);
    const QStringList distinct = distinctRecordings(6);
    QCOMPARE(distinct.size(), 6);
    const QString shared = QStringLiteral("03-8001-A-0755.TS2-%1-8001-20081128093015.TS2");
    const QStringList rows = { distinct[0], source("fails/" + shared.arg(1)), source("gone.TS2"),
        distinct[1], source("notes.txt"), source(shared.arg(2)), distinct[2],
        source("b/" + shared.arg(2)), distinct[3],
        source("throws/05-9001-A-0756-2-8001-20081128093015.TS2"), distinct[4], distinct[5] };
    for (const QString &row : { rows[1], rows[5], rows[7], rows[9] })
        QVERIFY(PlaybackFixtures::writeRecording(row, 1));
    QVERIFY(AudioTestSupport::writeFile(rows[4], "text"));
    ConcurrencyWatch watch;
    const RecordingConverter real = PackingConverter(G726Packing::Rfc3551);
    const RecordingConverter convert
        = [&watch, &real](const QString &recording, int mode, const QString &wav) {
              watch.enter();
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
              if (recording.contains(QLatin1String("/throws/"))) {
                  watch.leave();
                  throw std::bad_alloc();
              }
              const ConvertResult result = recording.contains(QLatin1String("/fails/"))
                  ? ConvertResult::failure(ConvertResult::DiskFull, QStringLiteral("full"))
                  : real(recording, mode, wav);
              watch.leave();
              return result;
          };

    WavExportJob job(rows, targetFolder(), convert, workers);
    const QList<WavExportOutcome> outcomes = job.runToEnd();

    const Status converted = WavExportOutcome::Converted;
    const QList<Status> expected = { converted, WavExportOutcome::Failed, WavExportOutcome::Missing,
        converted, WavExportOutcome::Skipped, converted, converted, WavExportOutcome::NameTaken,
        converted, WavExportOutcome::Failed, converted, converted };
    QCOMPARE(outcomes.size(), expected.size());
    for (int i = 0; i < outcomes.size(); ++i) {
        QCOMPARE(outcomes.at(i).recording, rows.at(i));
        QCOMPARE(outcomes.at(i).status, expected.at(i));
    }
    QCOMPARE(outcomes.at(5).output, target("03-8001-A-0755.wav"));
    QCOMPARE(outcomes.at(9).failure.code, ConvertResult::Unexpected);
    QCOMPARE(EntriesOf(targetFolder()).size(), 7);
    QCOMPARE(PlaybackFixtures::wavSamples(target("03-8001-A-0755.wav")), 8000);
    QCOMPARE(EntriesOf(workFolder()), QStringList());
    QVERIFY2(watch.peak <= workers, qPrintable(QString::number(watch.peak)));
    if (workers > 1)
        QVERIFY2(watch.peak >= 2, "the conversions never ran side by side");
}

// A row that ends early waits for the rows above it before the caller sees it.
void TestWavExportJob::outcomesArriveInRowOrder()
{
    const QStringList rows = distinctRecordings(2);
    QCOMPARE(rows.size(), 2);
    QSemaphore firstMayGo;
    const RecordingConverter real = PackingConverter(G726Packing::Rfc3551);
    const RecordingConverter convert = [&](const QString &recording, int mode, const QString &wav) {
        if (recording == rows[0] && !firstMayGo.tryAcquire(1, kWaitMs))
            return ConvertResult::failure(ConvertResult::WriteFailed, "never let go");
        return real(recording, mode, wav);
    };
    WavExportJob job(rows, targetFolder(), convert, 2);
    job.start();
    WavExportJob::News news;
    QDeadlineTimer deadline(kWaitMs);
    while (news.done < 1 && !deadline.hasExpired()) {
        job.waitForNews(10);
        news = job.take();
        QVERIFY(news.outcomes.isEmpty());
    }
    QCOMPARE(news.done, 1);
    QVERIFY(!news.finished);
    firstMayGo.release();
    QList<WavExportOutcome> outcomes;
    QVERIFY(TakeToEnd(job, &outcomes));
    QCOMPARE(outcomes.size(), 2);
    QCOMPARE(outcomes.at(0).recording, rows[0]);
    QCOMPARE(outcomes.at(0).status, WavExportOutcome::Converted);
    QCOMPARE(outcomes.at(1).recording, rows[1]);
}

// A stop lets the conversions under way finish and reports each row not begun as not saved.
void TestWavExportJob::stopKeepsWhatWasSaved()
{
    const QStringList rows = distinctRecordings(10);
    QCOMPARE(rows.size(), 10);
    QSemaphore begun, mayGo;
    const RecordingConverter real = PackingConverter(G726Packing::Rfc3551);
    const RecordingConverter convert = [&](const QString &recording, int mode, const QString &wav) {
        begun.release();
        mayGo.tryAcquire(1, kWaitMs);
        return real(recording, mode, wav);
    };
    WavExportJob job(rows, targetFolder(), convert, 2);
    job.start();
    QVERIFY(begun.tryAcquire(2, kWaitMs));
    job.stop();
    mayGo.release(rows.size());
    QList<WavExportOutcome> outcomes;
    QVERIFY(TakeToEnd(job, &outcomes));

    QCOMPARE(outcomes.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(outcomes.at(i).recording, rows.at(i));
        QCOMPARE(
            outcomes.at(i).status, i < 2 ? WavExportOutcome::Converted : WavExportOutcome::Stopped);
    }
    QCOMPARE(EntriesOf(targetFolder()).size(), 2);
    QCOMPARE(EntriesOf(workFolder()), QStringList());
    QVERIFY(!WavExportSucceeded(outcomes));
    const QString report = WavExportReport(outcomes, 3000);
    QVERIFY2(report.startsWith("Saved 2 of the 10") && report.contains("stopped (8)")
            && report.contains(rows[2]) && !report.contains(rows[1]),
        qPrintable(report));
}

// Each conversion writes under a work name of its own beside its WAV, named so that the program
// removes it after a killed run; a shared one would mix up recordings converted side by side.
void TestWavExportJob::conversionsSideBySideKeepTheirWorkFilesApart()
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    QVERIFY(gone > 0 && ::waitpid(gone, nullptr, 0) == gone);
    const QByteArray stale = QFile::encodeName(targetFolder()) + ".melkrado-work-"
        + QByteArray::number(gone) + "-left";
    QVERIFY(AudioTestSupport::writeFile(QFile::decodeName(stale), "of a killed run"));
    const QStringList rows = distinctRecordings(12);
    QCOMPARE(rows.size(), 12);

    WavExportJob job(rows, targetFolder(), PackingConverter(G726Packing::Rfc3551), 4);
    const QList<WavExportOutcome> outcomes = job.runToEnd();

    QVERIFY(WavExportComplete(outcomes));
    for (const WavExportOutcome &outcome : outcomes) {
        const QString expected = m_dir->filePath("expected.wav");
        QVERIFY(ConvertRecordingToWav(outcome.recording, 1, expected, G726Packing::Rfc3551).ok());
        QCOMPARE(AudioTestSupport::readFile(outcome.output), AudioTestSupport::readFile(expected));
    }
    QCOMPARE(EntriesOf(targetFolder()).size(), 12); // the WAVs only: no work file is left
    QVERIFY(!QFile::exists(QFile::decodeName(stale)));
}

QTEST_APPLESS_MAIN(TestWavExportJob)
#include "test_wavexportjob.moc"

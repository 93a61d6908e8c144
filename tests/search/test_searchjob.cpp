/*
 * Tests the search job, which runs a source on a thread of its own and hands over batches of rows
 * through take(). Small scripted sources fix when a stop or a failure happens; other tests search
 * real folders and compare the job's rows and errors with those of SearchToEnd().
 * DrainFoundOrder() and FoundOrder() turn both results into the order of finding, so that they can
 * be compared as lists. The last test checks the scheduling policy that LowerWorkerPriority()
 * gives to worker threads.
 */
#include "searchfixture.h"

#include "search/callrecord.h"
#include "search/searchbatch.h"
#include "search/searchjob.h"
#include "search/searchrunner.h"
#include "search/workerpriority.h"

#include "../support/searchtoend.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace SearchFixture;

namespace {

SearchCriteria OpenCriteria()
{
    CriteriaInput input;
    // Years 1 to 9999 leave out no call time written with a four-digit year, and no text condition
    // is set.
    input.rangeStart = QDateTime(QDate(1, 1, 1), QTime(0, 0, 0));
    input.rangeEnd = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    input.includeLongDistance = input.includeLocal = true;
    input.includeOutgoing = input.includeIncoming = true;
    return MakeCriteria(input);
}

SearchBatch BatchOf(const QStringList &names)
{
    SearchBatch batch;
    for (const QString &name : names) {
        const CallRecordResult built
            = BuildCallRecord(QStringLiteral("/rec/"), name, 16000, kEnglishBase);
        // Rows and totals are filled together, as a consumer may read either. Each TS2 of 16000
        // bytes weighs 32000.
        batch.rows.append(built.record, "/rec/" + name.toUtf8());
        batch.totals.add(built.record.WeightedSize);
    }
    return batch;
}

// Hands one batch, then waits for the stop and hands what it found meanwhile, as a walk whose
// scans are still finishing their entries does.
class StoppableSource : public SearchSource {
public:
    void run(SearchFeed &feed, const std::atomic<bool> &stop) override
    {
        feed.folderStarted("/rec/");
        SearchBatch first = BatchOf({ RecordingName("01", "20081128093015") });
        feed.batchFound(first);
        // This loop ends only through a stop, so a test that uses this source has to call stop()
        // once the first batch has arrived, or the drain would wait without end.
        while (!stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // This batch is handed over after the stop was seen; the job must still deliver it, with
        // its error.
        SearchBatch last = BatchOf({ RecordingName("02", "20081128093015") });
        last.errors.append(QStringLiteral("a scan ended"));
        feed.batchFound(last);
    }
};

// Hands one batch, then fails as a source out of memory would.
class ThrowingSource : public SearchSource {
public:
    void run(SearchFeed &feed, const std::atomic<bool> &) override
    {
        feed.folderStarted("/rec/");
        SearchBatch first = BatchOf({ RecordingName("01", "20081128093015") });
        feed.batchFound(first);
        throw std::runtime_error("no room for the rows");
    }
};

// Drains a job, calling onBatch after each batch taken, until it has finished.
QStringList DrainFoundOrder(
    SearchJob &job, QStringList *errors, const std::function<void()> &onBatch = {})
{
    QStringList rows;
    for (bool finished = false; !finished;) {
        // The wait is only a short pause between looks at the job; whether the search has ended is
        // read from the news, not from this call.
        job.waitForEnd(5);
        SearchJob::News news = job.take();
        for (const SearchBatch &batch : news.batches) {
            // Row 0 is the one found last, so counting down gives the order in which the batch's
            // rows were found.
            for (qsizetype i = batch.rows.size() - 1; i >= 0; --i)
                rows.append(batch.rows.rowText(i));
            *errors += batch.errors;
            // It runs once for each batch, after the rows were copied. A callback that stops the
            // job therefore calls stop() again for every later batch.
            if (onBatch)
                onBatch();
        }
        // The flag is looked at after the batches that came with it, so rows delivered together
        // with the end are not lost.
        finished = news.finished;
    }
    return rows;
}

QStringList FoundOrder(const FoundRows &rows)
{
    QStringList texts;
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        texts.append(rows.rowText(i));
    return texts;
}

} // namespace

class TestSearchJob : public QObject {
    Q_OBJECT

private slots:
    void init();
    void jobListsWhatTheWalkLists();
    void stopKeepsEveryRowFound();
    void failingSourceEndsTheSearchWithItsReason();
    void stoppedWalkKeepsItsRowsInListingOrder();
    void workersRunAsBatchWork();

private:
    QByteArray root() const { return QFile::encodeName(m_dir->path()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSearchJob::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSearchJob::jobListsWhatTheWalkLists()
{
    for (int folder = 0; folder < 60; ++folder) {
        const QByteArray path = root() + "/f" + QByteArray::number(folder);
        QVERIFY(MakeFolder(path));
        for (int file = 0; file < 10; ++file)
            QVERIFY(MakeFile(path + '/' + RecordingName(QByteArray::number(file), "20081128093015"),
                file * 100));
        // Folders 3, 23 and 43 get a link whose target does not exist. Such a link has a
        // recording's name but no size to read, so it gives no row.
        if (folder % 20 == 3)
            QCOMPARE(
                ::symlink("gone", (path + "/" + RecordingName("5x", "20081128093015")).data()), 0);
    }
    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    QStringList walkErrors;
    SearchObserver observer;
    observer.scanFailed = [&](const QString &description) { walkErrors.append(description); };
    const SearchResult walked = SearchToEnd(request, observer);

    const std::unique_ptr<SearchJob> job = StartSearch(request);
    QStringList errors;
    const QStringList rows = DrainFoundOrder(*job, &errors);
    // Comparing whole lists also checks the order: scans that run side by side must still deliver
    // in the order of the walk.
    QCOMPARE(rows, FoundOrder(walked.rows));
    // 60 folders with 10 files each, the empty file 0 of each folder included.
    QCOMPARE(rows.size(), 600);
    QCOMPARE(errors, walkErrors);
}

void TestSearchJob::stopKeepsEveryRowFound()
{
    SearchJob job(std::make_unique<StoppableSource>());
    job.start();
    QStringList errors;
    // The first batch triggers the stop, which releases the source to hand over its second one;
    // both rows have to arrive, in that order.
    const QStringList rows = DrainFoundOrder(job, &errors, [&job] { job.stop(); });
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).contains(RecordingName("01", "20081128093015")));
    QVERIFY(rows.at(1).contains(RecordingName("02", "20081128093015")));
    QCOMPARE(errors, QStringList { QStringLiteral("a scan ended") });
}

void TestSearchJob::failingSourceEndsTheSearchWithItsReason()
{
    const std::unique_ptr<SearchJob> job = StartScriptedSearch(std::make_unique<ThrowingSource>());
    QStringList notices;
    SearchObserver observer;
    observer.notice = [&notices](const QString &text) { notices.append(text); };
    const SearchResult result = WaitForSearch(*job, observer, 5);
    QCOMPARE(result.rows.size(), 1);
    // An exception leaving a thread function would end the program. The job has to catch it, keep
    // the row delivered before it and pass its text on as a notice.
    QCOMPARE(notices, QStringList { QStringLiteral("no room for the rows") });
}

void TestSearchJob::stoppedWalkKeepsItsRowsInListingOrder()
{
    // 6000 files, so that the walk still has work left when the first batch is taken and the stop
    // comes.
    for (int folder = 0; folder < 300; ++folder) {
        const QByteArray path = root() + "/f" + QByteArray::number(folder);
        QVERIFY(MakeFolder(path));
        for (int file = 0; file < 20; ++file)
            QVERIFY(
                MakeFile(path + '/' + RecordingName(QByteArray::number(file), "20081128093015")));
    }
    SearchRequest request;
    request.path = m_dir->path();
    request.criteria = OpenCriteria();
    const QStringList everything = FoundOrder(SearchToEnd(request).rows);

    const std::unique_ptr<SearchJob> job = StartSearch(request);
    QStringList errors;
    const QStringList rows = DrainFoundOrder(*job, &errors, [&job] { job->stop(); });
    // The first batch taken was kept, and the rows are a beginning of the walk's, with no gap.
    QVERIFY(!rows.isEmpty());
    // Equality is allowed, because the walk may have finished before the stop reached it.
    QVERIFY(rows.size() <= everything.size());
    QCOMPARE(rows, everything.mid(0, rows.size()));
    QVERIFY(errors.isEmpty());
}

void TestSearchJob::workersRunAsBatchWork()
{
    // On Linux, process id 0 stands for the calling thread, so each thread reads its own policy.
    const auto policy = [] { return ::sched_getscheduler(0); };
    int worker = -1;
    int workerOfWorker = -1;
    // The job's thread starts the scan workers, which inherit its policy and ask again.
    std::thread([&] {
        LowerWorkerPriority();
        worker = policy();
        std::thread([&] {
            // The thread already inherited the batch policy; asking a second time must leave it in
            // place.
            LowerWorkerPriority();
            workerOfWorker = policy();
        }).join();
    }).join();
    // Both threads were joined, so their results can be read without a lock. The start value -1 is
    // no policy and would show that a thread had not written.
    QCOMPARE(worker, SCHED_BATCH);
    QCOMPARE(workerOfWorker, SCHED_BATCH);
    QCOMPARE(policy(), SCHED_OTHER); // the caller's thread is left alone
}

QTEST_APPLESS_MAIN(TestSearchJob)
#include "test_searchjob.moc"

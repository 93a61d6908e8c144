#include "search/searchrunner.h"

#include "search/searchbatch.h"
#include "search/searchjob.h"
#include "search/walksource.h"

namespace {

// Gathers the whole result on the calling thread and asks the observer at every folder.
void AddBatch(SearchResult &result, const SearchBatch &batch, const SearchObserver &observer)
{
    if (batch.restart) {
        result.rows = FoundRows();
        result.totals = SearchTotals();
        result.walkFailures = 0;
    }
    for (const QString &text : batch.notices) {
        if (observer.notice)
            observer.notice(text);
    }
    result.rows.append(batch.rows);
    result.totals.recordCount += batch.totals.recordCount;
    result.totals.totalWeightedSize += batch.totals.totalWeightedSize;
    for (const QString &error : batch.errors) {
        if (observer.scanFailed)
            observer.scanFailed(error);
    }
    result.walkFailures += batch.walkErrors.size();
    for (const QString &error : batch.walkErrors) {
        if (observer.walkFailed)
            observer.walkFailed(error);
    }
}

class ResultFeed : public SearchFeed {
public:
    ResultFeed(SearchResult &result, const SearchObserver &observer, std::atomic<bool> &stop)
        : m_result(result)
        , m_observer(observer)
        , m_stop(stop)
    {
    }

    void folderStarted(const QByteArray &) override
    {
        ++m_result.foldersWalked;
        if (m_observer.progress)
            m_observer.progress(m_result.foldersWalked, m_result.totals.recordCount);
        if (m_observer.stopRequested && m_observer.stopRequested())
            m_stop.store(true, std::memory_order_relaxed);
    }
    void batchFound(SearchBatch &batch) override { AddBatch(m_result, batch, m_observer); }

private:
    SearchResult &m_result;
    const SearchObserver &m_observer;
    std::atomic<bool> &m_stop;
};

} // namespace

SearchResult RunSearch(const SearchRequest &request, const SearchObserver &observer)
{
    SearchResult result;
    std::atomic<bool> stop { false };
    ResultFeed feed(result, observer, stop);
    WalkSource(request).run(feed, stop);
    return result;
}

SearchResult RunSearchJob(
    const SearchRequest &request, const SearchObserver &observer, int intervalMs)
{
    return RunSearchJob(std::make_unique<WalkSource>(request), observer, intervalMs);
}

SearchResult RunSearchJob(
    std::unique_ptr<SearchSource> source, const SearchObserver &observer, int intervalMs)
{
    SearchResult result;
    SearchJob job(std::move(source));
    job.start();
    for (bool finished = false; !finished;) {
        job.waitForEnd(intervalMs);
        const SearchJob::News news = job.take();
        for (const SearchBatch &batch : news.batches)
            AddBatch(result, batch, observer);
        result.foldersWalked = news.foldersStarted;
        finished = news.finished;
        if (observer.progress)
            observer.progress(result.foldersWalked, result.totals.recordCount);
        if (observer.stopRequested && observer.stopRequested())
            job.stop();
    }
    return result;
}

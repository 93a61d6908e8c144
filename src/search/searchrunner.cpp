/*
 * Runs a whole search and returns its result, in one of two ways. RunSearch lets the source report
 * directly into a ResultFeed on the calling thread. RunSearchJob gives the source its own thread
 * and polls it, so the observer is still called on the caller's thread.
 */
#include "search/searchrunner.h"

#include "search/resultfeed.h"
#include "search/walksource.h"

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
        // Returns early once the source is done, so a long interval does not delay the end.
        job.waitForEnd(intervalMs);
        SearchJob::News news = job.take();
        for (SearchBatch &batch : news.batches)
            AddBatchToResult(result, batch, observer);
        result.foldersWalked = news.foldersStarted;
        finished = news.finished;
        if (observer.progress)
            observer.progress(result.foldersWalked, result.totals.recordCount);
        // Stopping does not leave the loop: it goes on until the job reports finished, so rows
        // found meanwhile are still added.
        if (observer.stopRequested && observer.stopRequested())
            job.stop();
    }
    return result;
}

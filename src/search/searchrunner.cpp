/*
 * Polls a running job on the calling thread and folds its batches into one result, telling the
 * observer as it goes.
 */
#include "search/searchrunner.h"

#include "search/resultfeed.h"
#include "search/searchjob.h"

SearchResult WaitForSearch(SearchJob &job, const SearchObserver &observer, int intervalMs)
{
    SearchResult result;
    for (bool finished = false; !finished;) {
        job.waitForEnd(intervalMs);
        SearchJob::News news = job.take();
        for (SearchBatch &batch : news.batches)
            AddBatchToResult(result, batch, observer);
        result.foldersWalked = news.foldersStarted;
        finished = news.finished;
        if (observer.progress)
            observer.progress(result.foldersWalked, result.totals.recordCount);
        // The loop goes on after a stop until the job reports finished, so rows already found are
        // still gathered.
        if (observer.stopRequested && observer.stopRequested())
            job.stop();
    }
    return result;
}

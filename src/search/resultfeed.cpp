#include "search/resultfeed.h"

#include "search/searchbatch.h"

void AddBatchToResult(SearchResult &result, SearchBatch &batch, const SearchObserver &observer)
{
    if (batch.restart) {
        result.rows = FoundRows();
        result.totals = SearchTotals();
        result.walkFailures = 0;
        result.scanFailures = 0;
        result.foldersRefused = 0;
    }
    for (const QString &text : batch.notices) {
        if (observer.notice)
            observer.notice(text);
    }
    result.rows.append(std::move(batch.rows));
    result.totals.recordCount += batch.totals.recordCount;
    result.totals.totalWeightedSize += batch.totals.totalWeightedSize;
    result.scanFailures += batch.errors.size();
    for (const QString &error : batch.errors) {
        if (observer.scanFailed)
            observer.scanFailed(error);
    }
    result.walkFailures += batch.walkErrors.size();
    for (const QString &error : batch.walkErrors) {
        if (observer.walkFailed)
            observer.walkFailed(error);
    }
    result.foldersRefused += batch.refusedFolders.size();
    for (const QString &folder : batch.refusedFolders) {
        if (observer.folderRefused)
            observer.folderRefused(folder);
    }
}

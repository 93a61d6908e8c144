#pragma once

#include "search/searchjob.h"
#include "search/searchrunner.h"

#include <atomic>

/// Adds one batch to the result, taking its rows, and tells the observer its notices and
/// failures.
void AddBatchToResult(SearchResult &result, SearchBatch &batch, const SearchObserver &observer);

/// Gathers a search's whole result on the calling thread and asks the observer at every folder;
/// the walk and the index hand their batches to it alike.
class ResultFeed : public SearchFeed {
public:
    ResultFeed(SearchResult &result, const SearchObserver &observer, std::atomic<bool> &stop)
        : m_result(result)
        , m_observer(observer)
        , m_stop(stop)
    {
    }

    void folderStarted(const QByteArray &) override;
    void batchFound(SearchBatch &batch) override;

private:
    SearchResult &m_result;
    const SearchObserver &m_observer;
    std::atomic<bool> &m_stop;
};

#pragma once

#include "core/languageblock.h"
#include "search/searchbatch.h"
#include "search/searchcriteria.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FolderListing;

/// Scans folders' files on worker threads while the walk goes on listing folders, and hands
/// each folder's outcome back on the walking thread in the order the folders were given, so
/// the rows come out exactly as a scan on one thread finds them. A bounded number of folders
/// is in flight; the walking thread helps with the scans while it waits.
class ParallelFileScans {
public:
    /// One folder's outcome: its rows in found order, their totals, and the error that ended
    /// its scan early, if any. The receiver may take the rows.
    using Outcome = SearchBatch;
    using Deliver = std::function<void(Outcome &outcome)>;

    /// Scans end before their next entry once stop is set; queued ones then find nothing.
    ParallelFileScans(const SearchCriteria &criteria, LanguageBlock language, int threads,
        const std::atomic<bool> &stop, Deliver deliver);
    ~ParallelFileScans();

    /// Queues a folder's files; may first deliver finished folders or wait for the oldest.
    void submit(const QByteArray &folder, std::unique_ptr<FolderListing> listing);
    /// Waits for every queued folder and delivers the rest.
    void finish();

private:
    struct Job;

    void workerLoop();
    void runJob(Job &job);
    void deliverFinished(std::unique_lock<std::mutex> &lock, bool waitForOldest);

    const SearchCriteria &m_criteria;
    const LanguageBlock m_language;
    Deliver m_deliver;
    const size_t m_maxInFlight; // open listings, within the process's open-files limit
    std::mutex m_mutex;
    std::condition_variable m_workQueued;
    std::condition_variable m_jobDone;
    std::deque<std::shared_ptr<Job>> m_queued; // not yet taken by a thread
    std::deque<std::shared_ptr<Job>> m_inFlight; // every job not yet delivered, in order
    std::vector<std::thread> m_workers;
    const std::atomic<bool> &m_stopped;
    bool m_shutdown = false;
};

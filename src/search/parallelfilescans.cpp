#include "search/parallelfilescans.h"

#include "search/callrecord.h"
#include "search/filescanner.h"
#include "search/folderlisting.h"
#include "search/searchwalksink.h"
#include "search/workerpriority.h"

#include <sys/resource.h>

#include <algorithm>

namespace {

// Enough to keep the threads busy across small folders, few enough for open descriptors.
constexpr size_t kMostInFlight = 64;

// Each folder in flight holds a descriptor: a quarter of the process's limit leaves the rest to
// the walk, the window and the outputs.
size_t InFlightLimit()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostInFlight;
    return std::clamp(size_t(limit.rlim_cur / 4), size_t(1), kMostInFlight);
}

// Collects one folder's scan into its outcome.
class OutcomeSink : public SearchWalkSink {
public:
    OutcomeSink(ParallelFileScans::Outcome &outcome, const std::atomic<bool> &stopped)
        : m_outcome(outcome)
        , m_stopped(stopped)
    {
    }
    bool folderStarted(const QByteArray &) override { return true; }
    bool continueScan() override { return !m_stopped.load(std::memory_order_relaxed); }
    void recordFound(const CallRecord &record, const QByteArray &rawPath) override
    {
        m_outcome.totals.add(record.WeightedSize);
        m_outcome.rows.append(record, rawPath);
    }
    void rowFound(qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
        QByteArrayView name) override
    {
        m_outcome.totals.add(weightedSize);
        m_outcome.rows.append(weightedSize, textLanguage, folder, name);
    }
    void scanFailed(const QString &description) override { m_outcome.errors.append(description); }

private:
    ParallelFileScans::Outcome &m_outcome;
    const std::atomic<bool> &m_stopped;
};

} // namespace

struct ParallelFileScans::Job {
    QByteArray folder;
    std::unique_ptr<FolderListing> listing;
    Outcome outcome;
    bool done = false;
};

ParallelFileScans::ParallelFileScans(const SearchCriteria &criteria, LanguageBlock language,
    int threads, const std::atomic<bool> &stop, Deliver deliver)
    : m_criteria(criteria)
    , m_language(language)
    , m_deliver(std::move(deliver))
    , m_maxInFlight(InFlightLimit())
    , m_stopped(stop)
{
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

ParallelFileScans::~ParallelFileScans()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutdown = true;
    }
    m_workQueued.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void ParallelFileScans::submit(const QByteArray &folder, std::unique_ptr<FolderListing> listing)
{
    auto job = std::make_shared<Job>();
    job->folder = folder;
    job->listing = std::move(listing);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queued.push_back(job);
    m_inFlight.push_back(job);
    m_workQueued.notify_one();
    deliverFinished(lock, m_inFlight.size() >= m_maxInFlight);
}

void ParallelFileScans::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_inFlight.empty())
        deliverFinished(lock, true);
}

// Delivers the finished jobs at the head; with waitForOldest, first gets the oldest done,
// running queued jobs on this thread rather than idling.
void ParallelFileScans::deliverFinished(std::unique_lock<std::mutex> &lock, bool waitForOldest)
{
    while (waitForOldest && !m_inFlight.front()->done) {
        if (m_queued.empty()) {
            m_jobDone.wait(lock);
            continue;
        }
        std::shared_ptr<Job> job = m_queued.front();
        m_queued.pop_front();
        lock.unlock();
        runJob(*job);
        lock.lock();
        job->done = true;
    }
    while (!m_inFlight.empty() && m_inFlight.front()->done) {
        std::shared_ptr<Job> job = m_inFlight.front();
        m_inFlight.pop_front();
        lock.unlock();
        m_deliver(job->outcome);
        lock.lock();
    }
}

void ParallelFileScans::workerLoop()
{
    LowerWorkerPriority();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_workQueued.wait(lock, [this] { return m_shutdown || !m_queued.empty(); });
            if (m_queued.empty())
                return;
            job = m_queued.front();
            m_queued.pop_front();
        }
        runJob(*job);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job->done = true;
        }
        m_jobDone.notify_all();
    }
}

void ParallelFileScans::runJob(Job &job)
{
    // One scanner per job keeps the threads apart; its record is refilled within the folder.
    FileScanner scanner(m_criteria, m_language);
    OutcomeSink sink(job.outcome, m_stopped);
    scanner.scan(job.folder, *job.listing, sink);
    job.listing.reset();
}

/*
 * Runs one search source on a worker thread and lets the caller collect its results by polling.
 * The source reports to the feed, which gathers batches and folder progress in m_pending under
 * m_mutex; take() empties that store under the same lock, and waitForEnd() sleeps until the source
 * has returned. Stopping only sets an atomic flag that the source is handed, so a stopped search
 * still ends through run() like a finished one.
 */
#include "search/searchjob.h"

#include "search/workerpriority.h"

#include <chrono>
#include <exception>

// Hands the source's reports over to the caller's side under the job's lock.
class SearchJob::Feed : public SearchFeed {
public:
    explicit Feed(SearchJob &job)
        : m_job(job)
    {
    }

    void folderStarted(const QByteArray &folder) override
    {
        qint64 started = 0;
        {
            std::lock_guard<std::mutex> lock(m_job.m_mutex);
            m_job.m_pending.folder = folder;
            started = ++m_job.m_pending.foldersStarted;
        }
        // The hook runs after the lock is released, so a slow one does not hold up take().
        if (m_job.m_atFolder && m_job.m_atFolder(started, m_rowsFound))
            m_job.stop();
    }

    void folderChecked(const QByteArray &folder) override
    {
        std::lock_guard<std::mutex> lock(m_job.m_mutex);
        m_job.m_pending.folder = folder;
    }

    void batchFound(SearchBatch &batch) override
    {
        if (batch.isEmpty())
            return;
        // Counted before the move below empties the batch; after 40 rows, a restart batch of 5
        // brings the count to 5, not 45.
        m_rowsFound = (batch.restart ? 0 : m_rowsFound) + qint32(batch.rows.size());
        std::lock_guard<std::mutex> lock(m_job.m_mutex);
        m_job.m_pending.batches.push_back(std::move(batch));
    }

private:
    SearchJob &m_job;
    qint32 m_rowsFound = 0;
};

SearchJob::SearchJob(std::unique_ptr<SearchSource> source, FolderHook atFolder)
    : m_source(std::move(source))
    , m_atFolder(std::move(atFolder))
    , m_runner(1, 2, LowerWorkerPriority) // two: the one piece is never waited for at submit
{
}

SearchJob::~SearchJob()
{
    stop();
}

void SearchJob::start()
{
    m_runner.submit([this] { run(); }, [] {});
}

void SearchJob::run()
{
    Feed feed(*this);
    try {
        m_source->run(feed, m_stop);
    } catch (const std::exception &error) {
        // Out of memory, most likely: the rows found so far stay, and the user learns why.
        SearchBatch failure;
        failure.notices.append(QString::fromLocal8Bit(error.what()));
        feed.batchFound(failure);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sourceDone = true;
    }
    m_sourceEnded.notify_all();
}

SearchJob::News SearchJob::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    News news;
    news.batches = std::move(m_pending.batches);
    m_pending.batches.clear();
    news.folder = std::move(m_pending.folder);
    m_pending.folder.clear();
    news.foldersStarted = m_pending.foldersStarted;
    // Read under the lock that also guards the batches: the flag is set after the last one was
    // queued, so true means none is left behind.
    news.finished = m_sourceDone;
    return news;
}

void SearchJob::waitForEnd(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_sourceEnded.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return m_sourceDone; });
}

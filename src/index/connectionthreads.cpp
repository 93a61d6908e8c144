#include "index/connectionthreads.h"

#include <future>

struct ConnectionThreads::Task {
    const Job &job;
    const std::atomic<bool> &stop;
    std::promise<IndexResult> done;
};

struct ConnectionThreads::Connection {
    std::unique_ptr<IndexDatabase> db;
    // The stop of the job under way, read by the connection's own stop watcher.
    std::mutex stopMutex;
    const std::atomic<bool> *stop = nullptr;
    std::thread thread;

    bool stopRequested()
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        return stop != nullptr && stop->load(std::memory_order_relaxed);
    }
    void setStop(const std::atomic<bool> *jobStop)
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        stop = jobStop;
    }
};

ConnectionThreads::ConnectionThreads(
    const IndexLocation &location, IndexDatabase::Access access, int count, Job prepare)
    : m_location(location)
    , m_access(access)
    , m_prepare(std::move(prepare))
{
    for (int i = 0; i < count; ++i) {
        m_connections.push_back(std::make_unique<Connection>());
        Connection &connection = *m_connections.back();
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

ConnectionThreads::~ConnectionThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    for (const std::unique_ptr<Connection> &connection : m_connections)
        connection->thread.join();
}

IndexResult ConnectionThreads::run(const Job &job, const std::atomic<bool> &stop)
{
    Task task { job, stop, {} };
    std::future<IndexResult> done = task.done.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(&task);
    }
    m_wake.notify_one();
    return done.get();
}

void ConnectionThreads::serve(Connection &connection)
{
    for (;;) {
        Task *task = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
            if (m_tasks.empty())
                break; // ending, with nothing left to run
            task = m_tasks.front();
            m_tasks.pop_front();
        }
        task->done.set_value(runOn(connection, *task));
    }
    connection.db.reset(); // on the thread that opened it
}

IndexResult ConnectionThreads::runOn(Connection &connection, const Task &task)
{
    connection.setStop(&task.stop);
    IndexResult outcome;
    if (!connection.db) {
        connection.db = std::make_unique<IndexDatabase>(m_location);
        IndexWaits waits;
        waits.stopRequested = [&connection] { return connection.stopRequested(); };
        connection.db->setWaits(waits);
        outcome = connection.db->open(m_access);
        if (outcome.ok() && m_prepare)
            outcome = m_prepare(*connection.db);
    }
    if (outcome.ok())
        outcome = task.job(*connection.db);
    connection.setStop(nullptr);
    // A folder outside the index is an answer, not a fault of the connection.
    const bool sound = outcome.ok() || outcome.code == IndexResult::NotIndexed;
    if (!sound || task.stop.load(std::memory_order_relaxed))
        connection.db.reset();
    return outcome;
}

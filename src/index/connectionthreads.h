#pragma once

#include "index/indexdatabase.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// A bounded set of long-lived connections to one index, each on a thread of its own (a
/// connection is used on the thread that opened it), for callers on any thread: a job runs on
/// whichever connection is free, the others wait their turn. A connection is opened at its
/// first job and kept; after a failure or a stop it is closed and opened again for the next job,
/// as a stopped connection stays stopped.
class ConnectionThreads {
public:
    using Job = std::function<IndexResult(IndexDatabase &db)>;

    /// prepare, when given, runs on each connection once it is open.
    ConnectionThreads(
        const IndexLocation &location, IndexDatabase::Access access, int count, Job prepare = {});
    /// Waits for the jobs under way; the connections end on their own threads.
    ~ConnectionThreads();
    ConnectionThreads(const ConnectionThreads &) = delete;
    ConnectionThreads &operator=(const ConnectionThreads &) = delete;

    /// Runs job with an open connection and returns its result once it has run; a connection
    /// that cannot be opened is the result instead. stop ends the job's waits and statements.
    IndexResult run(const Job &job, const std::atomic<bool> &stop);

private:
    struct Task;
    struct Connection;

    void serve(Connection &connection);
    IndexResult runOn(Connection &connection, const Task &task);

    IndexLocation m_location;
    IndexDatabase::Access m_access;
    Job m_prepare;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task *> m_tasks;
    bool m_ending = false;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

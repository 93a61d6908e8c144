#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/// One thread that runs the jobs handed to it in turn: the service's store is used on the
/// thread that opened its connection, so every request's use of it comes here, over one
/// long-lived connection.
class StoreThread {
public:
    StoreThread();
    ~StoreThread();
    StoreThread(const StoreThread &) = delete;
    StoreThread &operator=(const StoreThread &) = delete;

    /// Runs job on the store's thread and returns when it has run.
    void run(const std::function<void()> &job);

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_ending = false;
    std::thread m_thread;
};

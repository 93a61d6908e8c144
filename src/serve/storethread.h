#pragma once

#include <chrono>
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
    /// Runs job on the store's thread every period from now on, between the other jobs; an empty
    /// job stops the repeats.
    void repeat(std::chrono::milliseconds period, std::function<void()> job);

private:
    using Clock = std::chrono::steady_clock;

    void loop();
    // The next job to run, waiting for one; empty once the thread is ending.
    std::function<void()> nextJob();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_ending = false;
    std::function<void()> m_repeated;
    std::chrono::milliseconds m_period { 0 };
    Clock::time_point m_due;
    std::thread m_thread;
};

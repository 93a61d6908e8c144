/*
 * Runs queued and repeated jobs one at a time on a single thread, which sleeps while nothing is
 * due. m_mutex guards the queue, the repeat settings and the ending flag; it is released before a
 * job runs, so others can queue work meanwhile.
 */
#include "serve/storethread.h"

#include <future>

// m_thread is the last member declared, so the mutex, queue and flags exist before loop uses them.
StoreThread::StoreThread()
    : m_thread([this] { loop(); })
{
}

StoreThread::~StoreThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void StoreThread::run(const std::function<void()> &job)
{
    std::promise<void> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The references stay valid because run waits below for set_value. A job must not call run
        // itself: the only thread would wait for itself.
        m_jobs.push_back([&job, &done] {
            job();
            done.set_value();
        });
    }
    m_wake.notify_one();
    done.get_future().wait();
}

void StoreThread::repeat(std::chrono::milliseconds period, std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_repeated = std::move(job);
        m_period = period;
        m_due = Clock::now() + period;
    }
    m_wake.notify_one();
}

std::function<void()> StoreThread::nextJob()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Checked first, so that a steady stream of requests cannot hold it back.
        if (m_repeated && !m_ending && Clock::now() >= m_due) {
            // Counted from now and not from the old due time, so periods missed during a long job
            // are not made up.
            m_due = Clock::now() + m_period;
            return m_repeated;
        }
        if (!m_jobs.empty()) {
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            return job;
        }
        // Tested after the queue, so jobs queued before the end still run and their callers are
        // released.
        if (m_ending)
            return {};
        if (m_repeated)
            m_wake.wait_until(lock, m_due);
        else
            m_wake.wait(lock);
    }
}

void StoreThread::loop()
{
    while (const std::function<void()> job = nextJob())
        job();
}

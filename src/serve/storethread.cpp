#include "serve/storethread.h"

#include <future>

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
        m_jobs.push_back([&job, &done] {
            job();
            done.set_value();
        });
    }
    m_wake.notify_one();
    done.get_future().wait();
}

void StoreThread::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // ending, with nothing left to run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

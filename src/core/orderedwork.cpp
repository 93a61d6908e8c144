#include "core/orderedwork.h"

#include <chrono>

struct OrderedWork::Piece {
    Work work;
    Delivery delivery;
    std::exception_ptr error; // what the work threw
    bool done = false;
};

OrderedWork::OrderedWork(int threads, size_t maxInFlight, const Work &workerStart)
    : m_maxInFlight(maxInFlight < 1 ? 1 : maxInFlight)
{
    for (int i = 0; i < threads; ++i) {
        m_workers.emplace_back([this, workerStart] {
            if (workerStart)
                workerStart();
            workerLoop();
        });
    }
}

OrderedWork::~OrderedWork()
{
    stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutdown = true;
    }
    m_workQueued.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void OrderedWork::submit(Work work, Delivery delivery)
{
    auto piece = std::make_shared<Piece>();
    piece->work = std::move(work);
    piece->delivery = std::move(delivery);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queued.push_back(piece);
    m_inFlight.push_back(piece);
    m_workQueued.notify_one();
    deliverFinished(lock, m_inFlight.size() >= m_maxInFlight);
}

void OrderedWork::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_inFlight.empty())
        deliverFinished(lock, true);
}

bool OrderedWork::finishWithin(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        deliverFinished(lock, false);
        if (m_inFlight.empty())
            return true;
        if (m_pieceDone.wait_until(lock, deadline) == std::cv_status::timeout) {
            deliverFinished(lock, false);
            return m_inFlight.empty();
        }
    }
}

// Takes the next queued piece and runs it here, with the lock released while it runs. The first
// failure stops the rest: what follows a broken piece is of no use to its caller.
void OrderedWork::runOnThisThread(std::unique_lock<std::mutex> &lock)
{
    std::shared_ptr<Piece> piece = m_queued.front();
    m_queued.pop_front();
    if (!stopRequested()) {
        lock.unlock();
        try {
            piece->work();
        } catch (...) {
            piece->error = std::current_exception();
            stop();
        }
        lock.lock();
    }
    piece->done = true;
    m_ended.fetch_add(1, std::memory_order_relaxed);
    m_pieceDone.notify_all();
}

// Runs the deliveries of the finished pieces at the head; with waitForOldest, first gets the
// oldest done, working on queued pieces rather than idling.
void OrderedWork::deliverFinished(std::unique_lock<std::mutex> &lock, bool waitForOldest)
{
    while (waitForOldest && !m_inFlight.front()->done) {
        if (m_queued.empty())
            m_pieceDone.wait(lock);
        else
            runOnThisThread(lock);
    }
    while (!m_inFlight.empty() && m_inFlight.front()->done)
        deliverFront(lock);
}

// Runs the oldest piece's delivery, or throws what its work threw.
void OrderedWork::deliverFront(std::unique_lock<std::mutex> &lock)
{
    std::shared_ptr<Piece> piece = m_inFlight.front();
    m_inFlight.pop_front();
    lock.unlock();
    if (piece->error)
        std::rethrow_exception(piece->error);
    piece->delivery();
    lock.lock();
}

void OrderedWork::workerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_workQueued.wait(lock, [this] { return m_shutdown || !m_queued.empty(); });
        if (m_queued.empty())
            return;
        runOnThisThread(lock);
    }
}

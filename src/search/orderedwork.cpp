/*
 * Each submitted piece sits in two queues: m_queued until a thread takes it to run, and m_inFlight
 * until it is delivered. Workers and the submitting thread both take work from m_queued, but
 * pieces leave m_inFlight only at its head and on the thread calling submit or finish, which keeps
 * deliveries in order. One mutex guards the queues, the done flags and m_shutdown, and is released
 * while work or a delivery runs.
 */
#include "search/orderedwork.h"

struct OrderedWork::Piece {
    Work work;
    Delivery delivery;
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
    // Must come before the shutdown flag, so that the remaining deliveries run here while the
    // workers still serve the queue.
    finish();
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
    // With a limit of 2, the second submit already waits for the first piece, so one piece at most
    // stays in flight on return.
    deliverFinished(lock, m_inFlight.size() >= m_maxInFlight);
}

void OrderedWork::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_inFlight.empty())
        deliverFinished(lock, true);
}

// Takes the next queued piece and runs it here, with the lock released while it runs.
void OrderedWork::runOnThisThread(std::unique_lock<std::mutex> &lock)
{
    std::shared_ptr<Piece> piece = m_queued.front();
    m_queued.pop_front();
    lock.unlock();
    piece->work();
    lock.lock();
    piece->done = true;
}

// Runs the deliveries of the finished pieces at the head; with waitForOldest, first gets the
// oldest done, working on queued pieces rather than idling.
void OrderedWork::deliverFinished(std::unique_lock<std::mutex> &lock, bool waitForOldest)
{
    // Callers ensure m_inFlight is not empty. If nothing is queued, the head is running on a
    // worker, whose m_pieceDone signal ends the wait.
    while (waitForOldest && !m_inFlight.front()->done) {
        if (m_queued.empty())
            m_pieceDone.wait(lock);
        else
            runOnThisThread(lock);
    }
    while (!m_inFlight.empty() && m_inFlight.front()->done) {
        std::shared_ptr<Piece> piece = m_inFlight.front();
        m_inFlight.pop_front();
        lock.unlock();
        piece->delivery();
        lock.lock();
    }
}

void OrderedWork::workerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_workQueued.wait(lock, [this] { return m_shutdown || !m_queued.empty(); });
        if (m_queued.empty())
            return;
        runOnThisThread(lock);
        m_pieceDone.notify_all();
    }
}

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// Runs pieces of work on worker threads and hands each one's delivery back on the submitting
/// thread in the order the pieces were submitted, so that a consumer that must see them in
/// order (a database writer) overlaps with the reading that feeds it. A bounded number of
/// pieces is in flight; the submitting thread helps with the work while it waits.
class OrderedWork {
public:
    using Work = std::function<void()>;
    using Delivery = std::function<void()>;

    /// maxInFlight bounds what pieces may hold (open folders, rows read) at once; each worker
    /// thread runs workerStart first, when given.
    OrderedWork(int threads, size_t maxInFlight, const Work &workerStart = {});
    ~OrderedWork();
    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    /// Queues work; may first run the deliveries of finished pieces, or wait for the oldest.
    void submit(Work work, Delivery delivery);
    /// Waits for every queued piece and runs the remaining deliveries.
    void finish();

private:
    struct Piece;

    void workerLoop();
    void deliverFinished(std::unique_lock<std::mutex> &lock, bool waitForOldest);
    void runOnThisThread(std::unique_lock<std::mutex> &lock);

    const size_t m_maxInFlight;
    std::mutex m_mutex;
    std::condition_variable m_workQueued;
    std::condition_variable m_pieceDone;
    std::deque<std::shared_ptr<Piece>> m_queued; // not yet taken by a thread
    std::deque<std::shared_ptr<Piece>> m_inFlight; // every piece not yet delivered, in order
    std::vector<std::thread> m_workers;
    bool m_shutdown = false;
};

#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// Runs pieces of work on worker threads and hands each one's delivery back on the submitting
/// thread in the order the pieces were submitted, so that a consumer that must see them in
/// order (a database writer, a list of outcomes) overlaps with the work that feeds it. A bounded
/// number of pieces is in flight; the submitting thread helps with the work while it waits.
///
/// A stop skips the work of every piece not yet begun; their deliveries still come, in order, so
/// the caller can tell each piece's end. A piece whose work throws stops the rest the same way,
/// and its exception is thrown from submit() or finish() where its delivery would have run.
class OrderedWork {
public:
    using Work = std::function<void()>;
    using Delivery = std::function<void()>;

    /// maxInFlight bounds what pieces may hold (open folders, rows read) at once; each worker
    /// thread runs workerStart first, when given.
    OrderedWork(int threads, size_t maxInFlight, const Work &workerStart = {});
    /// Stops, waits for the pieces under way and runs no further delivery.
    ~OrderedWork();
    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    /// Queues work; may first run the deliveries of finished pieces, or wait for the oldest.
    void submit(Work work, Delivery delivery);
    /// Waits for every queued piece and runs the remaining deliveries.
    void finish();
    /// Runs the deliveries of the pieces that end within timeoutMs, doing no work on this thread
    /// (so that it can tell progress meanwhile); true once every delivery has run. Needs a
    /// worker thread.
    bool finishWithin(int timeoutMs);

    /// Skips the work of the pieces not yet begun; safe from any thread, also from a piece.
    void stop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    /// Pieces whose work has ended or was skipped, in any order: the progress of the job.
    int piecesEnded() const { return m_ended.load(std::memory_order_relaxed); }

private:
    struct Piece;

    void workerLoop();
    void deliverFinished(std::unique_lock<std::mutex> &lock, bool waitForOldest);
    void deliverFront(std::unique_lock<std::mutex> &lock);
    void runOnThisThread(std::unique_lock<std::mutex> &lock);

    const size_t m_maxInFlight;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_ended { 0 };
    std::mutex m_mutex;
    std::condition_variable m_workQueued;
    std::condition_variable m_pieceDone;
    std::deque<std::shared_ptr<Piece>> m_queued; // not yet taken by a thread
    std::deque<std::shared_ptr<Piece>> m_inFlight; // every piece not yet delivered, in order
    std::vector<std::thread> m_workers;
    bool m_shutdown = false;
};

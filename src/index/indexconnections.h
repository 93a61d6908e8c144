#pragma once

#include "index/connectionthreads.h"

#include <QString>
#include <map>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

/// The long-lived connections of a service that answers many searches of one index at once
/// (IndexUse::shared): a bounded pool of readers, opened once and never writing, and, for an
/// index the searches refresh, one writer. At most one refresh runs; a search that comes while
/// one of its tree runs waits for that one instead of starting another, and a tree refreshed
/// less than the interval ago is not refreshed again, so searches are not queued one by one
/// behind the index's writer lock.
class IndexConnections {
public:
    static constexpr int kReaders = 8;
    static constexpr int kRefreshIntervalMs = 1500;

    IndexConnections(const IndexLocation &location, bool refreshes, int readers = kReaders,
        int refreshIntervalMs = kRefreshIntervalMs);

    /// Runs read on a free reader connection (see ConnectionThreads::run).
    IndexResult read(const ConnectionThreads::Job &read, const std::atomic<bool> &stop);
    /// Brings the indexed tree that holds the folder path up to date (or indexes it as a new tree),
    /// unless it was refreshed less than the interval ago; refused when the connections do not
    /// refresh.
    IndexResult refresh(const QString &path, const std::atomic<bool> &stop);
    /// A mark that moves on when the index changes, so what was read under an older mark is
    /// stale: for an index the searches refresh, the count of refreshes that changed it; for one
    /// only read, the newest recording's id, which grows with every recording an indexer adds
    /// or lists again (a size that grew in place leaves it as it is).
    std::uint64_t changeMark();

private:
    using Clock = std::chrono::steady_clock;
    struct TreeState {
        bool running = false;
        std::uint64_t runs = 0; // refreshes ended
        Clock::time_point ended;
        IndexResult outcome;
    };

    IndexResult runRefresh(const QString &path, const std::atomic<bool> &stop);

    ConnectionThreads m_readers;
    std::unique_ptr<ConnectionThreads> m_writer; // none for an index only read
    Clock::duration m_interval;
    std::mutex m_mutex;
    std::condition_variable m_refreshEnded;
    std::map<QString, TreeState> m_trees; // by the folder searched; its nodes never move
    std::atomic<std::uint64_t> m_generation { 0 };
};

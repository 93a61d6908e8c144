#pragma once

#include "serve/serviceclock.h"
#include "serve/visiblerows.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

/// The last search of each session, kept a short while so that the pages of one search, in any
/// order, are answered without searching again. Bounded in time (an entry lives kLifetimeMs
/// from its search) and in memory (the oldest go first past kMostBytes; a result larger than
/// that is not kept). An entry made before the index changed (a generation ago) is stale.
/// Safe from any thread.
class SearchCache {
public:
    static constexpr qint64 kLifetimeMs = 30'000;
    static constexpr qint64 kMostBytes = 64LL * 1024 * 1024;

    explicit SearchCache(ServiceClock clock = SystemClock(), qint64 mostBytes = kMostBytes);

    /// The session's last search if it was of key at generation and is still live.
    std::shared_ptr<VisibleRows> find(
        const QString &session, const QString &key, std::uint64_t generation);
    /// Keeps rows as the session's last search, in place of the one before.
    void keep(const QString &session, const QString &key, std::uint64_t generation,
        const std::shared_ptr<VisibleRows> &rows);

private:
    struct Entry {
        QString session;
        QString key;
        std::uint64_t generation = 0;
        qint64 madeMs = 0;
        qint64 bytes = 0;
        std::shared_ptr<VisibleRows> rows;
    };

    void dropExpired(qint64 now);
    void drop(std::list<Entry>::iterator entry);

    ServiceClock m_clock;
    qint64 m_mostBytes;
    std::mutex m_mutex;
    std::list<Entry> m_entries; // oldest first; a few at a time, one per session
    qint64 m_bytes = 0;
};

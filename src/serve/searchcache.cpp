/*
 * Keeps search rows in memory, one entry per session, within a byte limit and a lifetime. find()
 * and keep() take the mutex and clear expired entries first; dropExpired() and drop() take no lock
 * themselves, so their caller must hold it.
 */
#include "serve/searchcache.h"

#include <algorithm>

SearchCache::SearchCache(ServiceClock clock, qint64 mostBytes)
    : m_clock(std::move(clock))
    , m_mostBytes(mostBytes)
{
}

std::shared_ptr<VisibleRows> SearchCache::find(
    const QString &session, const QString &key, std::uint64_t generation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired(m_clock());
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const Entry &entry) { return entry.session == session; });
    if (entry == m_entries.end() || entry->key != key || entry->generation != generation)
        return {};
    return entry->rows;
}

void SearchCache::keep(const QString &session, const QString &key, std::uint64_t generation,
    const std::shared_ptr<VisibleRows> &rows)
{
    // Room for every order the pages may sort the rows into, beside the rows themselves.
    const qint64 bytes = rows->mostBytes();
    const qint64 now = m_clock();
    std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired(now);
    const auto old = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const Entry &entry) { return entry.session == session; });
    if (old != m_entries.end())
        drop(old);
    if (bytes > m_mostBytes)
        return;
    // With a limit of 100 and 40 + 50 held, 30 more drops the 40 and leaves 80. The check above
    // ensures the new entry fits once the list is empty.
    while (m_bytes + bytes > m_mostBytes)
        drop(m_entries.begin());
    m_entries.push_back({ session, key, generation, now, bytes, rows });
    m_bytes += bytes;
}

void SearchCache::dropExpired(qint64 now)
{
    while (!m_entries.empty() && now - m_entries.front().madeMs >= kLifetimeMs)
        drop(m_entries.begin());
}

void SearchCache::drop(std::list<Entry>::iterator entry)
{
    // Subtracted before erase(), which destroys the entry; m_bytes must stay the sum of the
    // entries' bytes.
    m_bytes -= entry->bytes;
    m_entries.erase(entry);
}

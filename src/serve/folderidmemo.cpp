/*
 * Keeps a map of ids behind one mutex; useMark drops stale entries, so it has to run before find
 * is relied on.
 */
#include "serve/folderidmemo.h"

FolderIdMemo::FolderIdMemo(ServiceClock clock)
    : m_clock(std::move(clock))
{
}

void FolderIdMemo::useMark(std::uint64_t mark)
{
    const qint64 now = m_clock();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Age counts from the last clearing, not the last use, so steady traffic cannot prolong it.
    if (mark == m_mark && now - m_startMs < kLifetimeMs)
        return;
    m_ids.clear();
    m_mark = mark;
    m_startMs = now;
}

std::optional<qint64> FolderIdMemo::find(const QByteArray &folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto known = m_ids.constFind(folder);
    return known == m_ids.cend() ? std::nullopt : std::optional<qint64>(*known);
}

void FolderIdMemo::keep(const QByteArray &folder, qint64 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing before the insert keeps the map within kMostFolders.
    if (m_ids.size() >= kMostFolders)
        m_ids.clear();
    m_ids.insert(folder, id);
}

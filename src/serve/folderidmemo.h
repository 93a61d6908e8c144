#pragma once

#include "serve/serviceclock.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <mutex>
#include <optional>

/// The index's folder ids by their raw paths, as the recording ids of many pages need them,
/// kept across requests while the index is unchanged: each folder is then looked up once, not
/// once a page. Everything goes when the index's change mark moves on, when kLifetimeMs have
/// passed (another program may have changed the index unseen) and past kMostFolders. Safe from
/// any thread.
class FolderIdMemo {
public:
    static constexpr qint64 kLifetimeMs = 30'000;
    static constexpr int kMostFolders = 100'000;

    explicit FolderIdMemo(ServiceClock clock = SystemClock());

    /// Forgets everything unless it was kept at mark and is still young.
    void useMark(std::uint64_t mark);
    std::optional<qint64> find(const QByteArray &folder);
    void keep(const QByteArray &folder, qint64 id);

private:
    ServiceClock m_clock;
    std::mutex m_mutex;
    std::uint64_t m_mark = 0;
    qint64 m_startMs = 0;
    QHash<QByteArray, qint64> m_ids;
};

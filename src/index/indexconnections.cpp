#include "index/indexconnections.h"

#include "index/indexrefresh.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr auto kStopPoll = std::chrono::milliseconds(50);
// A long-lived reader keeps the pages every search reads (the folders, the dialled numbers'
// index) instead of reading them from the file again for each search.
constexpr int kReaderCacheKib = 4096;

IndexResult PrepareReader(IndexDatabase &db)
{
    return db.isPostgreSql()
        ? IndexResult()
        : db.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kReaderCacheKib));
}

bool Changed(const RefreshSummary &summary)
{
    return summary.foldersRead + summary.added + summary.removed + summary.updated > 0;
}

} // namespace

IndexConnections::IndexConnections(
    const IndexLocation &location, bool refreshes, int readers, int refreshIntervalMs)
    : m_readers(location, IndexDatabase::Access::Read, readers, PrepareReader)
    , m_interval(std::chrono::milliseconds(refreshIntervalMs))
{
    if (refreshes)
        m_writer = std::make_unique<ConnectionThreads>(location, IndexDatabase::Access::Write, 1);
}

IndexResult IndexConnections::read(
    const ConnectionThreads::Job &read, const std::atomic<bool> &stop)
{
    return m_readers.run(read, stop);
}

IndexResult IndexConnections::refresh(const QString &path, const std::atomic<bool> &stop)
{
    if (!m_writer)
        return IndexResult::failure(IndexResult::Refused, QStringLiteral("the index is only read"));
    std::unique_lock<std::mutex> lock(m_mutex);
    TreeState &tree = m_trees[path];
    if (tree.running) {
        // The refresh under way may have begun before what this search is to see; it is still
        // the freshest there is for a second or so, and waiting for it keeps one refresh at once.
        const std::uint64_t runs = tree.runs;
        while (tree.runs == runs && !stop.load(std::memory_order_relaxed))
            m_refreshEnded.wait_for(lock, kStopPoll);
        return tree.outcome;
    }
    if (tree.runs > 0 && tree.outcome.ok() && Clock::now() - tree.ended < m_interval)
        return tree.outcome;
    tree.running = true;
    lock.unlock();
    const IndexResult outcome = runRefresh(path, stop);
    lock.lock();
    tree.running = false;
    ++tree.runs;
    tree.ended = Clock::now();
    // A stopped refresh left the tree as it was: the next search refreshes it again.
    tree.outcome = stop.load(std::memory_order_relaxed)
        ? IndexResult::failure(IndexResult::Failed, QStringLiteral("the refresh was stopped"))
        : outcome;
    m_refreshEnded.notify_all();
    return outcome;
}

IndexResult IndexConnections::runRefresh(const QString &path, const std::atomic<bool> &stop)
{
    return m_writer->run(
        [&](IndexDatabase &db) {
            RefreshOptions options;
            options.stopRequested = [&stop] { return stop.load(std::memory_order_relaxed); };
            RefreshSummary summary;
            const IndexResult outcome = RefreshSearchedTree(db, path, options, &summary);
            if (outcome.ok() && Changed(summary))
                ++m_generation;
            return outcome;
        },
        stop);
}

std::uint64_t IndexConnections::changeMark()
{
    if (m_writer)
        return m_generation.load();
    std::uint64_t newest = 0;
    const std::atomic<bool> stop { false }; // a reader's statements are bounded
    const IndexResult outcome = read(
        [&newest](IndexDatabase &db) {
            QSqlQuery q = db.query();
            if (!q.exec(QStringLiteral("SELECT MAX(id) FROM recordings")) || !q.next())
                return IndexResult::failure(
                    IndexResult::Failed, QStringLiteral("SELECT recordings"));
            newest = q.value(0).toULongLong();
            return IndexResult();
        },
        stop);
    // Unreadable, it is taken as changed: nothing read before is answered again.
    return outcome.ok() ? newest : m_generation.fetch_add(1) + (std::uint64_t(1) << 63);
}

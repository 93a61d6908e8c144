/*
 * Answers a search from the archive index and walks the folders instead when the index fails. The
 * caller's feed is wrapped to note whether rows went out, then the index is refreshed if asked and
 * read, through a connection of the search's own or the shared ones. On a failure one batch gives
 * the reason before the walk writes to the same feed. A set stop flag ends the search between
 * these stages, and no walk follows.
 */
#include "index/indexsource.h"

#include "index/indexconnections.h"
#include "index/indexdatabase.h"
#include "index/indexrefresh.h"
#include "index/indexsearch.h"
#include "search/searchbatch.h"
#include "search/searchpath.h"
#include "search/walksource.h"

namespace {

IndexResult Refresh(
    IndexDatabase &db, const QString &path, SearchFeed &feed, const std::atomic<bool> &stop)
{
    RefreshOptions options;
    options.folderStarted = [&feed](const QByteArray &folder) { feed.folderChecked(folder); };
    options.stopRequested = [&stop] { return stop.load(std::memory_order_relaxed); };
    RefreshSummary summary;
    return RefreshSearchedTree(db, path, options, &summary);
}

// Damage found while reading is told with how to mend it.
IndexResult Mended(IndexDatabase &db, const IndexResult &outcome)
{
    // An outcome that already carries an added text keeps its wording, even when its code is
    // Damaged.
    return outcome.code == IndexResult::Damaged && !outcome.text ? db.rebuild(outcome.message)
                                                                 : outcome;
}

// Passes everything on and remembers whether rows went.
class WatchedFeed : public SearchFeed {
public:
    explicit WatchedFeed(SearchFeed &feed)
        : m_feed(feed)
    {
    }

    void folderStarted(const QByteArray &folder) override { m_feed.folderStarted(folder); }
    void folderChecked(const QByteArray &folder) override { m_feed.folderChecked(folder); }
    void batchFound(SearchBatch &batch) override
    {
        // Noted before the batch is passed on, since the receiver may change it; a later batch
        // without rows leaves the mark set.
        m_handedOver = m_handedOver || !batch.rows.isEmpty();
        m_feed.batchFound(batch);
    }
    bool handedOver() const { return m_handedOver; }

private:
    SearchFeed &m_feed;
    bool m_handedOver = false;
};

void Notify(SearchFeed &feed, const QString &text)
{
    SearchBatch notice;
    notice.notices.append(text);
    feed.batchFound(notice);
}

} // namespace

IndexSource::IndexSource(const SearchRequest &request, const IndexUse &use)
    : m_request(request)
    , m_use(use)
{
    // The index knows each tree by its one canonical name.
    m_request.path = CanonicalFolderPath(request.path);
}

void IndexSource::run(SearchFeed &feed, const std::atomic<bool> &stop)
{
    WatchedFeed watched(feed);
    const IndexResult outcome = search(watched, stop);
    if (outcome.ok() || stop.load(std::memory_order_relaxed))
        return;
    SearchBatch fallback;
    // The walk begins again from the first folder, so rows already handed over would appear twice;
    // a failure before any row leaves this false.
    fallback.restart = watched.handedOver();
    fallback.notices.append(m_use.fallbackText.arg(outcome.textIn(m_request.language)));
    feed.batchFound(fallback);
    WalkSource(m_request).run(feed, stop);
}

IndexResult IndexSource::search(SearchFeed &feed, const std::atomic<bool> &stop)
{
    if (!m_use.unusable.isEmpty())
        return IndexResult::failure(IndexResult::CannotOpen, m_use.unusable);
    // Checked ahead of opening and refreshing, so a search without a folder touches no database.
    if (m_request.path.isEmpty()) {
        return IndexResult::described(IndexResult::NotIndexed, AddedText::IndexOneFolder, {});
    }
    if (m_use.shared)
        return searchShared(feed, stop);
    IndexDatabase db(m_use.location);
    // Set before open(), so that these limits and the stop flag cover the opening too.
    IndexWaits waits;
    waits.stopRequested = [&stop] { return stop.load(std::memory_order_relaxed); };
    db.setWaits(waits);
    IndexResult outcome
        = db.open(m_use.refresh ? IndexDatabase::Access::Write : IndexDatabase::Access::Read);
    if (outcome.ok() && m_use.refresh)
        outcome = Refresh(db, m_request.path, feed, stop);
    // Told even when the opening or the refresh failed, and ahead of any rows.
    if (!db.damageReport().isEmpty())
        Notify(feed, db.damageReportIn(m_request.language));
    if (outcome.ok() && !stop.load(std::memory_order_relaxed))
        outcome = FeedIndexSearch(db, m_request, feed, stop);
    return Mended(db, outcome);
}

IndexResult IndexSource::searchShared(SearchFeed &feed, const std::atomic<bool> &stop)
{
    IndexConnections &shared = *m_use.shared;
    IndexResult outcome;
    if (m_use.refresh)
        outcome = shared.refresh(m_request.path, stop);
    if (!outcome.ok() || stop.load(std::memory_order_relaxed))
        return outcome;
    // The outcome is mended inside the callback, where the connection that found the damage is at
    // hand.
    return shared.read(
        [&](IndexDatabase &db) { return Mended(db, FeedIndexSearch(db, m_request, feed, stop)); },
        stop);
}

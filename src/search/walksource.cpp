#include "search/walksource.h"

#include "search/folderlisting.h"
#include "search/listedfiles.h"
#include "search/parallelfilescans.h"
#include "search/searchbatch.h"
#include "search/searchpath.h"
#include "search/searchwalk.h"
#include "search/searchwalksink.h"

#include <algorithm>
#include <thread>

namespace {

// Hears of folder visits on the walking thread; the files are scanned by ParallelFileScans.
// A folder that could not be listed is told in its turn after the folders before it, which are
// still being scanned.
class WalkSink : public SearchWalkSink {
public:
    WalkSink(SearchFeed &feed, ParallelFileScans &scans, const std::atomic<bool> &stop)
        : m_feed(feed)
        , m_scans(scans)
        , m_stop(stop)
    {
    }

    bool folderStarted(const QByteArray &folder) override
    {
        m_feed.folderStarted(folder);
        return !stopped();
    }
    bool continueScan() override { return !stopped(); }
    void rowFound(qint32, LanguageBlock, QByteArrayView, QByteArrayView) override { }
    void scanFailed(const QString &) override { }
    void walkFailed(const QString &description) override
    {
        SearchBatch failure;
        failure.walkErrors.append(description);
        m_scans.submit({}, nullptr, std::move(failure));
    }
    void folderRefused(const QString &description) override
    {
        SearchBatch refused;
        refused.refusedFolders.append(description);
        m_scans.submit({}, nullptr, std::move(refused));
    }

    // Relaxed order is enough because the flag guards no other data.
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

private:
    SearchFeed &m_feed;
    ParallelFileScans &m_scans;
    const std::atomic<bool> &m_stop;
};

} // namespace

WalkSource::WalkSource(const SearchRequest &request)
    : m_request(request)
{
}

void WalkSource::run(SearchFeed &feed, const std::atomic<bool> &stop)
{
    ParallelFileScans scans(m_request.criteria, m_request.language, ScanThreadCount(), stop,
        [&feed](ParallelFileScans::Outcome &outcome) { feed.batchFound(outcome); });
    WalkSink sink(feed, scans, stop);
    SearchWalk walk(m_request.criteria, m_request.filePattern, m_request.language, sink);
    walk.setFileScanHandoff(
        [&scans](const QByteArray &folder, std::unique_ptr<FolderListing> listing) {
            scans.submit(folder, std::make_unique<ListedFiles>(std::move(listing)));
        });
    if (!m_request.path.isEmpty()) {
        walk.walk(WalkStartFolder(m_request.path));
    } else {
        walk.setStayOnDevice(true);
        for (const QString &root : m_request.driveRoots) {
            if (sink.stopped())
                break; // no further drive once a stop was asked for
            walk.walk(WalkStartFolder(root));
        }
    }
    scans.finish();
}

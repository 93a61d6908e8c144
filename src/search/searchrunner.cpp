#include "search/searchrunner.h"

#include "search/folderlisting.h"
#include "search/parallelfilescans.h"
#include "search/searchpath.h"
#include "search/searchwalk.h"
#include "search/searchwalksink.h"

#include <algorithm>
#include <thread>

namespace {

constexpr unsigned kMostScanThreads = 8;

// Hears of folder visits on the walking thread; the files are scanned by ParallelFileScans.
class WalkSink : public SearchWalkSink {
public:
    WalkSink(SearchResult &result, const SearchObserver &observer, ParallelFileScans &scans)
        : m_result(result)
        , m_observer(observer)
        , m_scans(scans)
    {
    }

    bool folderStarted(const QByteArray &) override
    {
        ++m_result.foldersWalked;
        if (m_observer.progress)
            m_observer.progress(m_result.foldersWalked, m_result.totals.recordCount);
        return !stopRequested();
    }
    bool continueScan() override { return !stopRequested(); }
    void recordFound(const CallRecord &, const QByteArray &) override { }
    void scanFailed(const QString &) override { }
    void walkFailed(const QString &description) override
    {
        ++m_result.walkFailures;
        if (m_observer.walkFailed)
            m_observer.walkFailed(description);
    }

    bool stopRequested()
    {
        if (m_stopped || !m_observer.stopRequested || !m_observer.stopRequested())
            return m_stopped;
        m_stopped = true;
        m_scans.stop();
        return true;
    }

private:
    SearchResult &m_result;
    const SearchObserver &m_observer;
    ParallelFileScans &m_scans;
    bool m_stopped = false;
};

int ScanThreads()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, kMostScanThreads));
}

} // namespace

SearchResult RunSearch(const SearchRequest &request, const SearchObserver &observer)
{
    SearchResult result;
    ParallelFileScans scans(
        request.criteria, ScanThreads(), [&](const ParallelFileScans::Outcome &outcome) {
            result.rows.append(outcome.rows);
            result.totals.recordCount += outcome.totals.recordCount;
            result.totals.totalWeightedSize += outcome.totals.totalWeightedSize;
            for (const QString &error : outcome.errors) {
                if (observer.scanFailed)
                    observer.scanFailed(error);
            }
        });
    WalkSink sink(result, observer, scans);
    SearchWalk walk(request.criteria, request.filePattern, sink);
    walk.setFileScanHandoff(
        [&scans](const QByteArray &folder, std::unique_ptr<FolderListing> listing) {
            scans.submit(folder, std::move(listing));
        });
    if (!request.path.isEmpty()) {
        walk.walk(WalkStartFolder(request.path));
    } else {
        walk.setStayOnDevice(true);
        for (const QString &root : request.driveRoots) {
            if (sink.stopRequested())
                break;
            walk.walk(WalkStartFolder(root));
        }
    }
    scans.finish();
    return result;
}

#include "search/searchrunner.h"

#include "search/callrecord.h"
#include "search/searchpath.h"
#include "search/searchwalk.h"
#include "search/searchwalksink.h"

#include <QFile>

namespace {

class CollectingSink : public SearchWalkSink {
public:
    CollectingSink(SearchResult &result, const SearchObserver &observer)
        : m_result(result), m_observer(observer)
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
    void recordFound(const CallRecord &record, const QByteArray &rawPath) override
    {
        m_result.totals.add(record.WeightedSize);
        m_result.rows.append(record, rawPath);
    }
    void scanFailed(const QString &description) override
    {
        if (m_observer.scanFailed)
            m_observer.scanFailed(description);
    }
    bool stopRequested() const { return m_observer.stopRequested && m_observer.stopRequested(); }

private:
    SearchResult &m_result;
    const SearchObserver &m_observer;
};

} // namespace

SearchResult RunSearch(const SearchRequest &request, const SearchObserver &observer)
{
    SearchResult result;
    CollectingSink sink(result, observer);
    SearchWalk walk(request.criteria, request.filePattern, sink);
    if (!request.path.isEmpty()) {
        walk.walk(WalkStartFolder(request.path));
        return result;
    }
    walk.setStayOnDevice(true);
    for (const QString &root : request.driveRoots) {
        if (sink.stopRequested())
            break;
        walk.walk(WalkStartFolder(root));
    }
    return result;
}

#pragma once

#include "index/indexlocation.h"
#include "index/indexresult.h"
#include "search/searchrunner.h"
#include "search/searchsource.h"

#include <QString>

#include <memory>

class IndexConnections;

/// How a search uses the archive index.
struct IndexUse {
    IndexLocation location;
    /// Refresh the searched folder's tree first; off for clients of a shared index that an
    /// indexer keeps fresh, which then only read it.
    bool refresh = true;
    /// Why the location given cannot be used (a wrong address); the search then walks.
    QString unusable;
    /// The notice of a search that walks instead; %1 is the reason.
    QString fallbackText = QStringLiteral("%1\nThe search walks the folders instead.");
    /// Long-lived connections to location shared by many searches at once (a service's), with
    /// its refreshes coordinated; without them a search opens connections of its own.
    std::shared_ptr<IndexConnections> shared;
};

/// Rows from the archive index: refreshes the indexed tree that holds the searched folder (or
/// indexes the folder as a new tree), then reads the rows in the walk's order. When the index
/// cannot be opened, refreshed or read, it hands over one notice and walks instead, dropping
/// any rows it had handed over. Without refresh it never writes.
class IndexSource : public SearchSource {
public:
    IndexSource(const SearchRequest &request, const IndexUse &use);

    void run(SearchFeed &feed, const std::atomic<bool> &stop) override;

private:
    IndexResult search(SearchFeed &feed, const std::atomic<bool> &stop);
    IndexResult searchShared(SearchFeed &feed, const std::atomic<bool> &stop);

    SearchRequest m_request;
    IndexUse m_use;
};

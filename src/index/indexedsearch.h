#pragma once

#include "index/indexlocation.h"
#include "search/searchrunner.h"

#include <QString>

/// How a search uses the archive index.
struct IndexUse {
    IndexLocation location;
    /// Refresh the searched folder's tree first; off for clients of a shared index that an
    /// indexer keeps fresh.
    bool refresh = true;
};

/// Runs the search through the index: refreshes the indexed tree that holds the searched folder
/// (or indexes the folder as a new tree), then answers from the index. When the index cannot be
/// opened, refreshed or read, the search walks instead and *notice says why; it also tells of a
/// damaged index file that was built again.
SearchResult RunIndexedSearch(const SearchRequest &request, const SearchObserver &observer,
    const IndexUse &use, QString *notice);

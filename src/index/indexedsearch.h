#pragma once

#include "index/indexsource.h"

/// Runs the search through the index as a SearchJob and waits for it (see IndexSource); the
/// notices of the run (a fallback to the walk, a damaged index built again) go to *notice.
SearchResult RunIndexedSearch(const SearchRequest &request, const SearchObserver &observer,
    const IndexUse &use, QString *notice);

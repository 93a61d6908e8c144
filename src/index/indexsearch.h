#pragma once

#include "index/indexresult.h"
#include "search/searchrunner.h"

class IndexDatabase;

/// Answers a search of one folder from the index: the same rows, in the same order, with the
/// same totals, as RunSearch walking the same tree when the index was last refreshed. Fails as
/// NotIndexed when the folder lies in no indexed tree (or no folder is given).
IndexResult RunIndexSearch(IndexDatabase &db, const SearchRequest &request,
    const SearchObserver &observer, SearchResult *result);

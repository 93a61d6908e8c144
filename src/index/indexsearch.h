#pragma once

#include "index/indexresult.h"
#include "search/searchrunner.h"

#include "search/searchsource.h"

class IndexDatabase;

/// Hands the rows of a search of one folder from the index to feed, a batch per folder in the
/// walk's order, as a walk of the same tree when the index was last refreshed would hand them.
/// Fails as NotIndexed when the folder lies in no indexed tree (or no folder is given); a
/// failure after rows were handed over leaves those rows with the feed. IndexSource reads the
/// index through it; a search runs through StartSearch.
IndexResult FeedIndexSearch(IndexDatabase &db, const SearchRequest &request, SearchFeed &feed,
    const std::atomic<bool> &stop);

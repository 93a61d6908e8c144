#pragma once

#include "search/searchbatch.h"
#include "search/searchrunner.h"

/// Adds one batch to the result, taking its rows, and tells the observer its notices and
/// failures.
void AddBatchToResult(SearchResult &result, SearchBatch &batch, const SearchObserver &observer);

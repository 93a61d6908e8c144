#pragma once

#include "search/searchrunner.h"
#include "search/searchsource.h"

/// Rows from a walk of the folders: the request's folder, or every drive root in turn. Folders
/// are listed on the running thread while their files are scanned on worker threads.
class WalkSource : public SearchSource {
public:
    explicit WalkSource(const SearchRequest &request);

    void run(SearchFeed &feed, const std::atomic<bool> &stop) override;

private:
    SearchRequest m_request;
};

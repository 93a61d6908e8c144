/*
 * Chooses the index when one is given and the folder walk otherwise; the job takes over the chosen
 * source and is started before it is returned.
 */
#include "index/searchstart.h"

#include "search/walksource.h"

std::unique_ptr<SearchJob> StartSearch(const SearchRequest &request,
    const std::optional<IndexUse> &index, SearchJob::FolderHook atFolder)
{
    std::unique_ptr<SearchSource> source;
    if (index)
        source = std::make_unique<IndexSource>(request, *index);
    else
        source = std::make_unique<WalkSource>(request);
    auto job = std::make_unique<SearchJob>(std::move(source), std::move(atFolder));
    job->start();
    return job;
}

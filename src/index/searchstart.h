#pragma once

#include "index/indexsource.h"
#include "search/searchjob.h"

#include <memory>
#include <optional>

/// Starts a search as a job on threads of its own and returns it running: a walk of the
/// request's folders, or, given an index, the archive index with its fallback to the walk (told
/// in a notice). This is the one way a search runs, for the window, the tool and any other
/// caller: it needs no window, may be called from any thread, and the caller takes the rows from
/// the job (or waits for them with WaitForSearch) and may stop it at any time. atFolder, when
/// given, is asked on the search's own thread at the start of every folder visit.
std::unique_ptr<SearchJob> StartSearch(const SearchRequest &request,
    const std::optional<IndexUse> &index = std::nullopt, SearchJob::FolderHook atFolder = {});

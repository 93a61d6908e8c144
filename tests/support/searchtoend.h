#pragma once

#include "index/searchstart.h"
#include "search/searchrunner.h"

#include <QStringList>

/// A search through the one entry, run to its end. progress and stopRequested are asked at the
/// start of every folder on the search's own thread, so that a test can act at an exact point
/// of the walk; the rest of the observer is told as the rows are taken.
inline SearchResult SearchToEnd(const SearchRequest &request, const SearchObserver &observer = {},
    const std::optional<IndexUse> &index = std::nullopt)
{
    const std::unique_ptr<SearchJob> job
        = StartSearch(request, index, [&observer](qint64 folders, qint32 records) {
              if (observer.progress)
                  observer.progress(folders, records);
              return observer.stopRequested && observer.stopRequested();
          });
    SearchObserver taking = observer;
    taking.progress = nullptr;
    taking.stopRequested = nullptr;
    return WaitForSearch(*job, taking, 5);
}

/// The search read from the index at location as a client of a shared index reads it, with no
/// refresh. Its notices go to *notices: one tells that the index could not be used, and the rows
/// are then the walk's.
inline SearchResult IndexedToEnd(const IndexLocation &location, const SearchRequest &request,
    QStringList *notices, const SearchObserver &observer = {})
{
    IndexUse use;
    use.location = location;
    use.refresh = false;
    SearchObserver noting = observer;
    noting.notice = [notices](const QString &text) { notices->append(text); };
    return SearchToEnd(request, noting, use);
}

/// A job of a test's own source, started as StartSearch starts one.
inline std::unique_ptr<SearchJob> StartScriptedSearch(std::unique_ptr<SearchSource> source)
{
    auto job = std::make_unique<SearchJob>(std::move(source));
    job->start();
    return job;
}

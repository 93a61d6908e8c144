/*
 * Runs the search with a copy of the observer whose notice callback is replaced, gathering notices
 * in the caller's string, newline-separated.
 */
#include "index/indexedsearch.h"

SearchResult RunIndexedSearch(const SearchRequest &request, const SearchObserver &observer,
    const IndexUse &use, QString *notice)
{
    SearchObserver watching = observer;
    watching.notice = [notice](const QString &text) {
        if (!notice->isEmpty())
            notice->append(u'\n');
        notice->append(text);
    };
    return RunSearchJob(std::make_unique<IndexSource>(request, use), watching);
}

#pragma once

#include "index/indexedsearch.h"

#include <QStringList>

/// "--index", "--database FILE|postgresql://...", "--refresh" and "--no-refresh", taken out of
/// a search's arguments. An SQLite index is refreshed unless --no-refresh says otherwise; a
/// PostgreSQL index only with --refresh.
struct IndexOptionsParse {
    bool useIndex = false;
    IndexUse use;
    QString error; // one line when the options are wrong
};

IndexOptionsParse TakeIndexOptions(QStringList *arguments);

/// Runs the search as the options say: through the index, or by walking; a fallback to the walk
/// is told on standard error.
SearchResult RunSearchAsAsked(const SearchRequest &request, const SearchObserver &observer,
    const IndexOptionsParse &index, const char *command);

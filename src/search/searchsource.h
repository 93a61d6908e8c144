#pragma once

#include <QByteArray>

#include <atomic>

struct SearchBatch;

/// What a source of search rows reports to while it runs, on the thread that runs it.
class SearchFeed {
public:
    virtual ~SearchFeed() = default;

    /// A folder visit begins (raw path, ending in "/").
    virtual void folderStarted(const QByteArray &folder) = 0;
    /// Rows found, handed over in the order the search lists them; the feed may take them.
    virtual void batchFound(SearchBatch &batch) = 0;
    /// Work on a folder that is no visit of the listing (an index refresh), for progress only.
    virtual void folderChecked(const QByteArray &folder) { (void)folder; }
};

/// Where a search's rows come from: a walk of the folders, or the archive index.
class SearchSource {
public:
    virtual ~SearchSource() = default;

    /// Produces every row in listing order, then returns; may run on any one thread. Once stop
    /// is set it hands over what it has found and returns within a few directory entries.
    virtual void run(SearchFeed &feed, const std::atomic<bool> &stop) = 0;
};

#pragma once

#include "core/orderedwork.h"
#include "search/searchbatch.h"
#include "search/searchsource.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/// One search running on a thread of its own: its source walks (or reads an index) and scans on
/// worker threads, and the caller takes the rows in batches, in the order and with the totals the
/// source lists them, whenever it likes. A stop request is honoured within a few directory
/// entries and keeps every row already found. The job, not any shared flag, knows whether the
/// search runs. A source that throws ends the search with a notice that tells why.
class SearchJob {
public:
    /// What arrived since the caller last looked.
    struct News {
        std::vector<SearchBatch> batches; // in found order
        QByteArray folder; // the folder visit begun last (raw path); empty when none began
        qint64 foldersStarted = 0; // since the job started
        bool finished = false; // the source is done and every batch has been taken
    };

    /// Asked on the search's own thread at the start of every folder visit, with the folders
    /// begun and the rows handed over so far; true stops the search there, as stop() would.
    using FolderHook = std::function<bool(qint64 foldersStarted, qint32 rowsFound)>;

    /// A search starts through StartSearch, which picks the source; a test may give its own.
    explicit SearchJob(std::unique_ptr<SearchSource> source, FolderHook atFolder = {});
    /// Stops the search and waits for its threads.
    ~SearchJob();
    SearchJob(const SearchJob &) = delete;
    SearchJob &operator=(const SearchJob &) = delete;

    void start();
    /// Asks the search to end; safe from any thread, and again after it ended.
    void stop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

    /// Takes what arrived; never blocks.
    News take();
    /// Waits until the source is done, at most timeoutMs.
    void waitForEnd(int timeoutMs);

private:
    class Feed;

    void run();

    std::unique_ptr<SearchSource> m_source;
    FolderHook m_atFolder;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_sourceEnded;
    News m_pending;
    bool m_sourceDone = false;
    OrderedWork m_runner; // last: its thread stops before the members it uses go
};

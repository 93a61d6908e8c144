#pragma once

#include "core/languageblock.h"
#include "core/orderedwork.h"
#include "search/searchbatch.h"
#include "search/searchcriteria.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class FolderFiles;

/// Threads for the scans: one per core, at most eight.
int ScanThreadCount();

/// Scans folders' files on worker threads while the walk goes on listing folders (or the index
/// reader goes on reading them), and hands each folder's outcome back on the submitting thread
/// in the order the folders were given, so the rows come out exactly as a scan on one thread
/// finds them. A bounded number of folders is in flight; the submitting thread helps with the
/// scans while it waits. A stop keeps a beginning of that order: once a folder's scan was cut
/// short, nothing of the folders after it is delivered, though some may have been scanned.
class ParallelFileScans {
public:
    /// One folder's outcome: its rows in found order, their totals, and the error that ended
    /// its scan early, if any. The receiver may take the rows.
    using Outcome = SearchBatch;
    using Deliver = std::function<void(Outcome &outcome)>;

    /// Scans end before their next entry once stop is set; queued ones then find nothing.
    ParallelFileScans(const SearchCriteria &criteria, LanguageBlock language, int threads,
        const std::atomic<bool> &stop, Deliver deliver);

    /// Queues a folder's files, whose rows and errors are added to outcome; may first deliver
    /// finished folders or wait for the oldest. Without files, outcome is only delivered in its
    /// turn.
    void submit(const QByteArray &folder, std::unique_ptr<FolderFiles> files, Outcome outcome = {});
    /// Waits for every queued folder and delivers the rest.
    void finish() { m_work.finish(); }

private:
    void deliver(Outcome &outcome, bool cut);

    const SearchCriteria m_criteria; // a copy: a caller may pass a temporary
    const LanguageBlock m_language;
    Deliver m_deliver;
    const std::atomic<bool> &m_stopped;
    bool m_cut = false; // a delivered folder's scan was cut short by the stop
    OrderedWork m_work; // last: its workers stop before the members they use go
};

#pragma once

#include "index/indexresult.h"
#include "index/refreshsummary.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class IndexDatabase;
class OrderedWork;
class StoredFolders;
class StoredRecordings;
struct StoredFolder;

/// How a refresh runs; every member may be left as it is.
struct RefreshOptions {
    bool full = false; // list every folder again, changed or not
    /// After each folder: folders visited so far, recordings added so far.
    std::function<void(qint64 folders, qint64 recordings)> progress;
    /// Before each folder is examined: its raw path.
    std::function<void(const QByteArray &folder)> folderStarted;
    /// Asked before each folder; true ends the refresh and leaves the index as it was.
    std::function<bool()> stopRequested;
    /// Asked of each folder (raw path) that seems unchanged; true lists it again all the same
    /// (a live indexer was told that a file in it changed).
    std::function<bool(const QByteArray &folder)> listAgain;
    /// False leaves the sizes of recordings that may still grow in unchanged folders as they are:
    /// a live indexer is told of every write, and lists their folders again through listAgain.
    bool recheckGrowing = true;
    /// The time the refresh takes as now, in nanoseconds since the epoch; 0 reads the clock.
    /// Tests put it ahead, so that the folders they have just made count as settled.
    qint64 nowNs = 0;
};

/// Brings the index of some roots up to date with the file system, in one transaction under the
/// index's writer lock. Folders are listed in the walk's order on the calling thread, their
/// recordings read on worker threads, and the rows written on the calling thread in that order. A
/// folder is listed again only when its identity or one of its times changed (or when the refresh
/// is full); the recordings of unchanged folders that may still be growing have their sizes read
/// again. A recording may still grow when it was modified within kGrowWindowNs before the
/// storage's newest time the refresh has seen (its folders' and recordings' times), or before the
/// refresh's own clock if that is earlier: a recorder writes every few seconds while a call
/// lasts, and an hour also covers its write buffering; judging by the storage's own times, an
/// indexer whose clock is ahead does not settle a recording that is still being written.
class IndexRefresh {
public:
    IndexRefresh(IndexDatabase &db, const RefreshOptions &options);

    /// Refreshes each root (raw folder paths, "/" appended when missing). A damaged SQLite file
    /// is moved aside and built again when the indexer opened it (Access::Index); any other
    /// access fails as Damaged and leaves the file as it is.
    IndexResult run(const QList<QByteArray> &roots, RefreshSummary *summary);

    static constexpr qint64 kGrowWindowNs = 3600LL * 1'000'000'000;

private:
    IndexResult runOnce(const QList<QByteArray> &roots, RefreshSummary *summary);
    IndexResult refreshRoot(const QByteArray &root, RefreshSummary &summary);
    struct WalkFrame;

    void walk(const QByteArray &root, RefreshSummary &summary);
    bool visit(const QByteArray &path, StoredFolder &folder, int position, RefreshSummary &summary,
        std::vector<WalkFrame> &stack);
    void submitUnchanged(const QByteArray &path, StoredFolder &folder, const StoredFolder &before,
        RefreshSummary &summary);
    std::vector<QByteArray> submitChanged(const QByteArray &path, StoredFolder &folder,
        const StoredFolder &before, RefreshSummary &summary);
    void store(StoredFolder &folder, const StoredFolder &before, IndexResult result,
        RefreshSummary &summary);
    IndexResult makeIndexesAfterFirstBuild(bool firstBuild);
    IndexResult isEmpty(bool *empty);
    void sawTime(qint64 ns);
    qint64 growSinceNs() const;

    IndexDatabase &m_db;
    RefreshOptions m_options;
    StoredFolders *m_folders = nullptr;
    StoredRecordings *m_recordings = nullptr;
    OrderedWork *m_work = nullptr;
    IndexResult m_failure; // the first failure of the root being refreshed
    qint64 m_startNs = 0;
    std::atomic<qint64> m_newestSeenNs { 0 }; // the storage's newest time seen in this root
    qint64 m_nextRank = 0;
    qint64 m_foldersVisited = 0;
    bool m_stopped = false;
};

/// Refreshes the indexed tree that holds the searched folder path, or indexes the folder as a
/// new tree, as a search through the index does before it reads.
IndexResult RefreshSearchedTree(
    IndexDatabase &db, const QString &path, const RefreshOptions &options, RefreshSummary *summary);

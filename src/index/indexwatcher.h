#pragma once

#include "index/folderwatch.h"
#include "index/indexlocation.h"
#include "index/indexresult.h"
#include "index/indexwaits.h"
#include "index/refreshsummary.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

class IndexDatabase;

/// How an indexer follows its roots; every member but roots may be left as it is.
struct WatchOptions {
    QList<QByteArray> roots; // raw paths, ending in "/"
    bool full = false; // the first refresh reads every folder again
    bool upgrade = false; // an index of an older layout is migrated when opened
    int pollSeconds = 60; // how often roots that cannot be followed are refreshed
    std::function<bool()> stopRequested;
    /// The limits of the index's waits; stopRequested ends any of them.
    IndexWaits waits;
    /// A line for the operator (standard error).
    std::function<void(const QString &line)> tell;
    /// After each refresh that changed the index, and after the first.
    std::function<void(const RefreshSummary &summary)> refreshed;
};

/// Keeps an index fresh until a stop is asked. Folders on local file systems are followed through
/// the kernel's change notices, so a change is in the index within about two seconds; roots on
/// network file systems (or when the notices cannot be had) are refreshed every pollSeconds. A
/// refresh that fails (the server went away, the index was locked too long) is told and tried
/// again on a new connection after a pause that doubles up to half a minute; no change is lost
/// meanwhile, and when the kernel's queue of notices overflows every root is read again whole.
class IndexWatcher {
public:
    IndexWatcher(const IndexLocation &location, const WatchOptions &options);
    ~IndexWatcher();

    /// Opens the index; a failure here ends the indexer. The damage report, if any, is told.
    IndexResult open();
    /// Refreshes every root, then follows the changes until a stop is asked.
    void run();

private:
    bool stopped() const { return m_options.stopRequested && m_options.stopRequested(); }
    void tell(const QString &line) const;
    void checkFileSystems();
    void gatherChanges(bool waitForQuiet);
    QList<QByteArray> rootsHolding(const QSet<QByteArray> &folders) const;
    void watchFolder(const QByteArray &folder);
    bool refreshDue();
    void reconnect(const IndexResult &failure);
    bool pause(int milliseconds);

    IndexLocation m_location;
    WatchOptions m_options;
    std::unique_ptr<IndexDatabase> m_db;
    FolderWatch m_watch;
    QSet<QByteArray> m_dueRoots; // to be refreshed next
    QSet<QByteArray> m_changed; // folders to be listed again by the next refresh
    bool m_overflowed = false; // every folder is to be listed again
    QSet<QByteArray> m_polledRoots; // roots that hold folders that cannot be followed
    QElapsedTimer m_sincePoll;
    QElapsedTimer m_sinceRefresh;
    bool m_firstDone = false;
};

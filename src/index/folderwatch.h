#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

/// Follows the folders of an index through the kernel's inotify: a watched folder is reported as
/// changed when an entry is made, removed or renamed in it, or when one of its files is written
/// or has its times or mode changed. Folders are named by their raw paths, ending in "/".
class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    /// 0 when the watch could be set up, else the system's error number.
    int setupError() const { return m_setupError; }

    /// Watches folder, as long as a refresh visits it; 0 or the system's error number (ENOSPC
    /// when the user's watches ran out).
    int watch(const QByteArray &folder);
    bool isWatched(const QByteArray &folder) const { return m_watchOf.contains(folder); }
    /// Stops watching the folders below roots that were not watched since the last call.
    void forgetUnwatched(const QList<QByteArray> &roots);

    /// Waits at most timeoutMs for changes and collects them; false when the wait failed.
    bool waitForChanges(int timeoutMs);
    /// The folders changed since the last call, and whether the kernel's queue overflowed
    /// (changes were then lost, and every folder is to be read again).
    QSet<QByteArray> takeChangedFolders(bool *overflowed);

private:
    void readEvents();
    void forget(int watchDescriptor);

    int m_fd = -1;
    int m_setupError = 0;
    QHash<int, QByteArray> m_folderOf; // by watch descriptor
    QHash<QByteArray, int> m_watchOf; // by folder
    QSet<int> m_watchedSinceLastCall;
    QSet<QByteArray> m_changed;
    bool m_overflowed = false;
};

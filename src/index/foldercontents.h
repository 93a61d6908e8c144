#pragma once

#include "index/folderrecordings.h"
#include "search/folderlisting.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

struct stat;

/// What tells a folder's listing apart from an earlier one: its identity and its two times.
/// Adding, removing or renaming an entry changes the folder's modification time; a folder put
/// in the place of another has another identity.
struct FolderStamp {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 mtimeNs = -1; // -1: not to be trusted, the folder is read again next time
    qint64 ctimeNs = -1;

    bool operator==(const FolderStamp &other) const
    {
        return device == other.device && inode == other.inode && mtimeNs == other.mtimeNs
            && ctimeNs == other.ctimeNs && mtimeNs >= 0;
    }
    bool operator!=(const FolderStamp &other) const { return !(*this == other); }

    /// The folder's stamp now; false (and an untrusted stamp) when it cannot be examined.
    static bool read(const QByteArray &folder, FolderStamp *stamp);
    /// A stamp taken within this margin of a change may miss a second change in the same
    /// clock tick (coarse times on network shares), so it is not trusted.
    void distrustIfRecent(qint64 listedAtNs);
};

/// Opens a folder (raw path) for reading however long its path is: a path longer than the
/// system takes at once is opened a piece at a time. -1 and errno on failure.
int OpenFolderPath(const QByteArray &folder);

/// A folder listed the way the walk lists it: its sub-folders in walk order and its files in
/// listing order, whose recordings are read by ReadRecordings, on this thread or another.
struct FolderContents {
    bool listed = false; // false: the folder cannot be listed and counts as empty
    int listError = 0; // the system's error number of a failure the walk reports, else 0
    std::vector<QByteArray> folderNames;
    std::unique_ptr<FolderListing> files; // holds the folder open until it is read
};

/// Lists folder (raw path ending in "/"), the root of a walk or a folder below it.
FolderContents ListFolderContents(const QByteArray &folder, bool isRoot);

/// The recordings among a listed folder's files (regular files, or links to them, with
/// recording names), in listing order; a recording modified at or after growSinceNs may still
/// be growing. Puts the newest modification or change time among them in *newestNs.
FolderRecordings ReadRecordings(const FolderListing &files, qint64 growSinceNs, qint64 *newestNs);

/// The size to keep for the recording name in the folder open as dirFd, read as a walk reads it
/// (ReadFileSize, with what stat(2) gave in *info): the size, or minus the error; false when the
/// file is to be skipped as a walk skips it (a link to nothing, no regular file) or is gone
/// since the listing.
bool KeptSize(int dirFd, const char *name, struct stat *info, qint64 *size);

/// Whether a file modified at mtimeNs may still be growing.
inline bool MayGrow(qint64 mtimeNs, qint64 growSinceNs)
{
    return mtimeNs >= growSinceNs;
}

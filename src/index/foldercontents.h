#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <vector>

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

/// One recording as the index keeps it: the raw name, the size read from the file system, the
/// searched fields as the walk's record holds them, and whether it may still grow.
struct IndexedRecording {
    QByteArray name;
    qint64 size = 0;
    bool mayGrow = false;
    QVariant callTime; // null when the name holds no calendar date
    QString channel;
    QString userNumber;
    QString extension;
    QString trunk;
    QString dialNumber;
    QString fileType;
};

/// A folder read the way the walk reads it: its sub-folders in walk order and its recordings
/// (regular files, or links to them, with recording names) in listing order.
struct FolderContents {
    bool listed = false; // false: the folder cannot be listed and counts as empty
    std::vector<QByteArray> folderNames;
    std::vector<IndexedRecording> recordings;
};

/// Reads folder (raw path ending in "/"), the root of a walk or a folder below it; a recording
/// modified at or after growSinceNs may still be growing.
FolderContents ReadFolderContents(const QByteArray &folder, bool isRoot, qint64 growSinceNs);

/// The fields of a recording name, filled in by the walk's own record parser.
void FillIndexedFields(const QString &folderText, const QString &nameText, IndexedRecording &row);

/// Whether a file modified at mtimeNs may still be growing.
inline bool MayGrow(qint64 mtimeNs, qint64 growSinceNs)
{
    return mtimeNs >= growSinceNs;
}

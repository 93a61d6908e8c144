#pragma once

#include "index/foldercontents.h"
#include "index/indexresult.h"

#include <QByteArray>
#include <QHash>
#include <QPair>

#include <memory>
#include <vector>

class IndexDatabase;

/// A folder as the index holds it: its own name and a link to its parent, so that the index
/// grows with the number of folders, not with their depth. The walk rank is the folder's place in
/// the walk of its root, so a search reads the folders in rank order and the rows come out as the
/// walk finds them, and a folder's subtree holds the ranks from its own to its next sibling's.
struct StoredFolder {
    qint64 id = 0;
    qint64 rootId = 0;
    qint64 parentId = 0; // 0 for the root
    int position = 0; // among its parent's sub-folders, in listing order
    qint64 walkRank = 0;
    QByteArray name; // raw, without "/"; a root's is its whole path, ending in "/"
    FolderStamp stamp;
    int listError = 0; // the error of a listing that failed as the walk reports it, else 0
    qint64 firstRecording = 0; // the ids of the folder's recordings, in listing order
    qint64 endRecording = 0; // one past the last of them
    bool stored = false; // a row exists in the database
    bool visited = false; // seen by this refresh
};

/// The folders of one indexed root, loaded whole at the start of a refresh (a few thousand
/// rows), changed in memory as the refresh walks, and written back row by row where they changed.
class StoredFolders {
public:
    explicit StoredFolders(IndexDatabase &db);

    /// Loads the root's folders; a root not indexed yet starts empty.
    IndexResult load(const QByteArray &rootPath);
    /// The stored folder of that name under parent (0 and the path for the root), or a new one.
    StoredFolder &folderAt(qint64 parentId, const QByteArray &name);
    /// The names of an unchanged folder's sub-folders, in walk order.
    std::vector<QByteArray> childNames(qint64 id) const;
    /// Writes the folder's row when it is new or any of its values changed.
    IndexResult save(StoredFolder &folder, const StoredFolder &before);
    /// Deletes the folders this refresh did not reach, with their recordings; counts those.
    IndexResult removeUnvisited(qint64 *removedRecordings);

private:
    using Key = QPair<qint64, QByteArray>; // parent and name

    IndexResult readNextId();

    IndexDatabase &m_db;
    qint64 m_rootId = 0;
    qint64 m_nextId = 0;
    std::vector<std::unique_ptr<StoredFolder>> m_folders;
    QHash<Key, StoredFolder *> m_byName;
    QHash<qint64, std::vector<StoredFolder *>> m_children; // as loaded, in position order
};

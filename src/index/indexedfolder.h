#pragma once

#include "index/indexresult.h"

#include <QByteArray>
#include <QtGlobal>

class IndexDatabase;

/// A folder of the index found by its path, and the walk ranks its subtree holds.
struct IndexedFolder {
    qint64 rootId = 0;
    QByteArray rootPath; // raw, ending in "/"
    qint64 id = 0;
    qint64 firstRank = 0;
    qint64 endRank = -1; // one past the subtree's last rank; -1 when it ends with the root
    bool isRoot() const { return id == rootId; }
};

/// Finds folder (raw path ending in "/") below the innermost indexed root that holds it, one
/// name at a time. NotIndexed when it is not in the index; rootId and rootPath are then still
/// those of that root, when there is one.
IndexResult FindIndexedFolder(IndexDatabase &db, const QByteArray &folder, IndexedFolder *found);

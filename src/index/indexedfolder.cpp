/*
 * Turns a folder's path into its row id and the range of walk ranks its subtree covers. The
 * longest matching root is chosen first, then one query per path component goes down from it,
 * recording each step. Those steps are climbed back up to find where the range ends.
 */
#include "index/indexedfolder.h"

#include "index/indexdatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace {

struct Step {
    qint64 id;
    qint64 parentId;
    int position;
};

IndexResult FindRoot(IndexDatabase &db, const QByteArray &folder, IndexedFolder *found)
{
    QSqlQuery q = db.query();
    if (!q.exec(QStringLiteral("SELECT id, name FROM folders WHERE parent_id IS NULL ORDER BY id")))
        return db.failure(QStringLiteral("SELECT roots"), q.lastError());
    while (q.next()) {
        const QByteArray root = q.value(1).toByteArray();
        // Root names end in a slash, so /a/ does not match /ab/; of nested roots the longest wins.
        if (folder.startsWith(root) && root.size() > found->rootPath.size()) {
            found->rootId = q.value(0).toLongLong();
            found->rootPath = root;
        }
    }
    return {};
}

// The rank of the folder after the last of its subtree: that of the next sibling of the folder
// or of its nearest ancestor that has one.
IndexResult FindEndRank(IndexDatabase &db, const std::vector<Step> &chain, qint64 *endRank)
{
    QSqlQuery q = db.query();
    q.prepare(QStringLiteral("SELECT walk_rank FROM folders WHERE parent_id = ? AND position = ?"));
    // Innermost step first: with the folder at position 2 and its parent at 0, position 3 is tried
    // beside the folder, then position 1 beside the parent. This needs sibling positions without
    // gaps. An empty chain, for the root itself, gives -1.
    for (auto step = chain.crbegin(); step != chain.crend(); ++step) {
        q.addBindValue(step->parentId);
        q.addBindValue(step->position + 1);
        if (!q.exec())
            return db.failure(QStringLiteral("SELECT folders"), q.lastError());
        if (q.next()) {
            *endRank = q.value(0).toLongLong();
            return {};
        }
    }
    *endRank = -1;
    return {};
}

IndexResult NotIndexed(const QByteArray &folder)
{
    return IndexResult::failure(IndexResult::NotIndexed,
        QStringLiteral("%1 is not in the archive index").arg(QFile::decodeName(folder)));
}

} // namespace

IndexResult FindIndexedFolder(IndexDatabase &db, const QByteArray &folder, IndexedFolder *found)
{
    *found = IndexedFolder();
    IndexResult result = FindRoot(db, folder, found);
    if (!result.ok())
        return result;
    if (found->rootPath.isEmpty())
        return NotIndexed(folder);
    found->id = found->rootId;
    QSqlQuery q = db.query();
    q.prepare(QStringLiteral(
        "SELECT id, position, walk_rank FROM folders WHERE parent_id = ? AND name = ?"));
    std::vector<Step> chain;
    // For root /a/ and folder /a/b/c/, at goes 3, 5, 7 and the names are b and c. The closing
    // slash is required: without it indexOf gives -1 and at returns to 0.
    for (qsizetype at = found->rootPath.size(); at < folder.size();) {
        const qsizetype slash = folder.indexOf('/', at);
        q.addBindValue(found->id);
        q.addBindValue(folder.mid(at, slash - at));
        if (!q.exec())
            return db.failure(QStringLiteral("SELECT folders"), q.lastError());
        if (!q.next())
            return NotIndexed(folder);
        chain.push_back({ q.value(0).toLongLong(), found->id, q.value(1).toInt() });
        found->id = chain.back().id;
        found->firstRank = q.value(2).toLongLong();
        at = slash + 1;
    }
    return FindEndRank(db, chain, &found->endRank);
}

#include "serve/recordinglookup.h"

#include "index/indexdatabase.h"
#include "index/indexedfolder.h"
#include "serve/folderidmemo.h"
#include "serve/servicequery.h"

#include <QHash>
#include <QSqlQuery>

#include <functional>

namespace {

// Deeper than any tree a walk takes; a longer chain of parents is a damaged index, not a loop.
constexpr int kDeepestFolder = 100000;

// Runs reads in one read transaction, so that they see one refresh's state.
ServiceResult InOneRead(IndexDatabase &db, const std::function<ServiceResult()> &reads)
{
    ServiceResult result = ServiceResult::fromIndex(db.beginRead());
    if (!result.ok())
        return result;
    result = reads();
    if (!result.ok()) {
        db.rollback();
        return result;
    }
    return ServiceResult::fromIndex(db.commit());
}

ServiceResult FolderIdOf(IndexDatabase &db, const QByteArray &folder, qint64 *id)
{
    IndexedFolder found;
    const IndexResult result = FindIndexedFolder(db, folder, &found);
    *id = result.ok() ? found.id : 0;
    return result.code == IndexResult::NotIndexed ? ServiceResult()
                                                  : ServiceResult::fromIndex(result);
}

ServiceResult NameIds(IndexDatabase &db, const std::vector<QByteArrayView> &paths,
    FolderIdMemo *memo, QStringList *ids)
{
    QHash<QByteArray, qint64> folderIds;
    for (const QByteArrayView path : paths) {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = path.first(slash + 1).toByteArray();
        auto known = folderIds.constFind(folder);
        if (known == folderIds.cend()) {
            std::optional<qint64> id = memo ? memo->find(folder) : std::nullopt;
            if (!id) {
                id = 0;
                const ServiceResult result = FolderIdOf(db, folder, &*id);
                if (!result.ok())
                    return result;
                if (memo)
                    memo->keep(folder, *id);
            }
            known = folderIds.insert(folder, *id);
        }
        ids->append(
            *known == 0 ? QString() : MakeRecordingId(*known, path.sliced(slash + 1)).text());
    }
    return {};
}

struct FolderRow {
    qint64 parentId = 0; // 0 for a root
    QByteArray name;
    qint64 firstRecording = 0;
    qint64 endRecording = 0;
};

ServiceResult ReadFolder(IndexDatabase &db, qint64 id, std::optional<FolderRow> *row)
{
    QSqlQuery q = db.query();
    const ServiceResult result = RunStatement(db, &q, QStringLiteral("read a folder"),
        QStringLiteral("SELECT parent_id, name, first_recording, end_recording FROM folders"
                       " WHERE id = ?"),
        { QVariant(id) });
    row->reset();
    if (result.ok() && q.next()) {
        *row = FolderRow { q.value(0).isNull() ? 0 : q.value(0).toLongLong(),
            q.value(1).toByteArray(), q.value(2).toLongLong(), q.value(3).toLongLong() };
    }
    return result;
}

// The folder's path through its parents: its root's name, which is the root's whole path ending
// in "/", then each folder's name and a "/".
ServiceResult ReadFolderPath(IndexDatabase &db, const FolderRow &folder, QByteArray *path)
{
    QByteArrayList below; // the names below the root, innermost first
    std::optional<FolderRow> at = folder;
    for (int depth = 0; at && at->parentId != 0; ++depth) {
        if (depth == kDeepestFolder)
            return ServiceResult::failure(ServiceResult::Failed,
                QStringLiteral("the archive index holds a folder without a root"));
        below.append(at->name);
        const ServiceResult result = ReadFolder(db, at->parentId, &at);
        if (!result.ok())
            return result;
    }
    // A folder whose chain of parents breaks off is no folder of a tree, and has no path.
    path->clear();
    if (!at)
        return {};
    *path = at->name;
    for (auto name = below.crbegin(); name != below.crend(); ++name)
        *path += *name + '/';
    return {};
}

// The one recording of the folder whose name has the hash, or nothing.
ServiceResult ReadNamed(IndexDatabase &db, const FolderRow &folder, const QByteArray &hash,
    std::optional<IndexedRecording> *found)
{
    QSqlQuery q = db.query();
    const ServiceResult result = RunStatement(db, &q, QStringLiteral("read a folder's recordings"),
        QStringLiteral("SELECT name, size FROM recordings WHERE id >= ? AND id < ?"),
        { QVariant(folder.firstRecording), QVariant(folder.endRecording) });
    int matches = 0;
    while (result.ok() && q.next()) {
        const QByteArray name = q.value(0).toByteArray();
        if (RecordingNameHash(name) == hash && ++matches == 1)
            *found = IndexedRecording { {}, name, q.value(1).toLongLong() };
    }
    // Two names of one hash: which one the id meant cannot be told, so neither is given.
    if (matches != 1)
        found->reset();
    return result;
}

ServiceResult Find(IndexDatabase &db, const RecordingId &id, std::optional<IndexedRecording> *found)
{
    std::optional<FolderRow> folder;
    ServiceResult result = ReadFolder(db, id.folderId, &folder);
    QByteArray path;
    if (result.ok() && folder)
        result = ReadFolderPath(db, *folder, &path);
    if (result.ok() && !path.isEmpty())
        result = ReadNamed(db, *folder, id.nameHash, found);
    if (*found)
        (*found)->folder = path;
    return result;
}

} // namespace

ServiceResult RecordingIdsOf(IndexDatabase &db, const std::vector<QByteArrayView> &paths,
    QStringList *ids, FolderIdMemo *memo)
{
    ids->clear();
    if (paths.empty())
        return {};
    return InOneRead(db, [&] { return NameIds(db, paths, memo, ids); });
}

ServiceResult FindRecording(
    IndexDatabase &db, const RecordingId &id, std::optional<IndexedRecording> *found)
{
    found->reset();
    return InOneRead(db, [&] { return Find(db, id, found); });
}

/*
 * Holds one root's folder rows in memory while a refresh runs and writes back only what differs.
 * load comes first: it settles the root's id and the next free id and fills a list that owns the
 * folders, with two lookups holding bare pointers into it. The caller then gets each folder from
 * folderAt, changes it in place and passes it to save with a copy of its earlier state.
 * removeUnvisited goes last, because it takes a folder without the visited flag as gone.
 */
#include "index/storedfolders.h"

#include "index/indexdatabase.h"
#include "index/indexrows.h"
#include "index/indexschema.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

StoredFolders::StoredFolders(IndexDatabase &db)
    : m_db(db)
{
}

IndexResult StoredFolders::readNextId()
{
    QSqlQuery q = m_db.query();
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM folders")) || !q.next())
        return m_db.failure(QStringLiteral("SELECT folders"), q.lastError());
    // Ids are handed out from memory, so nothing else may insert folders meanwhile. A highest id
    // of 41 gives 42; an empty table gives 1, which leaves 0 free to mean "no parent".
    m_nextId = q.value(0).toLongLong() + 1;
    return {};
}

IndexResult StoredFolders::load(const QByteArray &rootPath)
{
    IndexResult result = readNextId();
    if (!result.ok())
        return result;
    QSqlQuery q = m_db.query();
    q.prepare(QStringLiteral("SELECT id FROM folders WHERE name = ? AND parent_id IS NULL"));
    q.addBindValue(rootPath);
    if (!q.exec())
        return m_db.failure(QStringLiteral("SELECT root"), q.lastError());
    // A root without a row is promised the next id, but the id is not used up here. The first
    // folder made by folderAt takes that same id, so for a new root that call has to be the one
    // for the root itself.
    m_rootId = q.next() ? q.value(0).toLongLong() : m_nextId;
    using Column = IndexRows::Column;
    const std::unique_ptr<IndexRows> rows = IndexRows::run(m_db, "folders",
        QStringLiteral("SELECT id, parent_id, position, walk_rank, name, device, inode, mtime_ns,"
                       " ctime_ns, list_error, first_recording, end_recording"
                       " FROM folders WHERE root_id = $1"),
        { QVariant(m_rootId) },
        { Column::Integer, Column::Integer, Column::Integer, Column::Integer, Column::Bytes,
            Column::Integer, Column::Integer, Column::Integer, Column::Integer, Column::Integer,
            Column::Integer, Column::Integer });
    while (rows->next()) {
        auto folder = std::make_unique<StoredFolder>();
        folder->id = rows->integer(0);
        folder->rootId = m_rootId;
        // The root's parent is stored as NULL and folderAt looks the root up under parent 0, so
        // NULL has to read as 0 here.
        folder->parentId = rows->integer(1);
        folder->position = int(rows->integer(2));
        folder->walkRank = rows->integer(3);
        const QByteArray name = rows->bytes(4); // lasts only until the next row
        // This constructor copies the bytes, so the name and the lookup key made from it outlive
        // the row.
        folder->name = QByteArray(name.constData(), name.size());
        folder->stamp = { rows->integer(5), rows->integer(6), rows->integer(7), rows->integer(8) };
        folder->listError = int(rows->integer(9));
        folder->firstRecording = rows->integer(10);
        folder->endRecording = rows->integer(11);
        folder->stored = true;
        // Both lookups take the pointer before the move below empties it. The folder itself does
        // not move when the list grows, so the pointers stay good.
        m_byName.insert(Key(folder->parentId, folder->name), folder.get());
        m_children[folder->parentId].push_back(folder.get());
        m_folders.push_back(std::move(folder));
    }
    // The loop also ends when reading fails; without this check a list cut short would pass for
    // the whole one, and the folders it lacks would be inserted again.
    if (!rows->failure().ok())
        return rows->failure();
    for (auto &children : m_children) {
        // The query asks for no order, so the sub-folders are put in listing order here.
        std::sort(children.begin(), children.end(),
            [](const StoredFolder *a, const StoredFolder *b) { return a->position < b->position; });
    }
    return {};
}

StoredFolder &StoredFolders::folderAt(qint64 parentId, const QByteArray &name)
{
    if (StoredFolder *found = m_byName.value(Key(parentId, name)))
        return *found;
    // A new folder is entered by name, so a second call finds the same one, but not among the
    // children, which stay as loaded. Its stored flag stays false, which later makes save insert
    // it.
    auto folder = std::make_unique<StoredFolder>();
    folder->id = m_nextId++;
    folder->rootId = m_rootId;
    folder->parentId = parentId;
    folder->name = name;
    StoredFolder &made = *folder;
    m_byName.insert(Key(parentId, name), folder.get());
    m_folders.push_back(std::move(folder));
    return made;
}

std::vector<QByteArray> StoredFolders::childNames(qint64 id) const
{
    std::vector<QByteArray> names;
    const auto children = m_children.constFind(id);
    if (children == m_children.cend())
        return names;
    for (const StoredFolder *child : *children) {
        // The root is itself filed under parent 0, so this keeps its path from being given as a
        // sub-folder's name.
        if (child->id != m_rootId)
            names.push_back(child->name);
    }
    return names;
}

IndexResult StoredFolders::save(StoredFolder &folder, const StoredFolder &before)
{
    // The name and the root's id are left out: a change in those alone writes nothing. A folder
    // without a row is never the same, whatever its values.
    const bool same = folder.stored && folder.parentId == before.parentId
        && folder.position == before.position && folder.walkRank == before.walkRank
        && folder.stamp.device == before.stamp.device && folder.stamp.inode == before.stamp.inode
        && folder.stamp.mtimeNs == before.stamp.mtimeNs
        && folder.stamp.ctimeNs == before.stamp.ctimeNs && folder.listError == before.listError
        && folder.firstRecording == before.firstRecording
        && folder.endRecording == before.endRecording;
    if (same)
        return {};
    QSqlQuery q = m_db.query();
    // Both statements take the same thirteen values in the same order, with the id last, so one
    // list of bindings serves either. A column added to one needs the same place in the other.
    q.prepare(folder.stored
            ? QStringLiteral("UPDATE folders SET root_id = ?, parent_id = ?, position = ?,"
                             " walk_rank = ?, name = ?, device = ?, inode = ?, mtime_ns = ?,"
                             " ctime_ns = ?, list_error = ?, first_recording = ?,"
                             " end_recording = ? WHERE id = ?")
            : QStringLiteral("INSERT INTO folders (root_id, parent_id, position, walk_rank, name,"
                             " device, inode, mtime_ns, ctime_ns, list_error, first_recording,"
                             " end_recording, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The root's parent is written as a typed NULL, not as 0, because load finds the root by its
    // NULL parent.
    const bool isRoot = folder.id == m_rootId;
    for (const QVariant &value : { QVariant(folder.rootId),
             isRoot ? QVariant(QMetaType::fromType<qint64>()) : QVariant(folder.parentId),
             QVariant(folder.position), QVariant(folder.walkRank), QVariant(folder.name),
             QVariant(folder.stamp.device), QVariant(folder.stamp.inode),
             QVariant(folder.stamp.mtimeNs), QVariant(folder.stamp.ctimeNs),
             QVariant(folder.listError), QVariant(folder.firstRecording),
             QVariant(folder.endRecording), QVariant(folder.id) })
        q.addBindValue(value);
    if (!q.exec())
        return m_db.failure(QStringLiteral("write folders"), q.lastError());
    // Set only once the write succeeded, so that the next save of a new folder updates its row
    // instead of inserting it twice.
    folder.stored = true;
    return {};
}

IndexResult StoredFolders::removeUnvisited(qint64 *removedRecordings)
{
    // Statements are prepared only for folders that went: on a server each costs round trips.
    const bool anyGone = std::any_of(m_folders.cbegin(), m_folders.cend(),
        [](const auto &folder) { return !folder->visited && folder->stored; });
    if (!anyGone)
        return {};
    QSqlQuery forgetDials = m_db.query();
    QSqlQuery dropRows = m_db.query();
    QSqlQuery dropFolder = m_db.query();
    const bool keepsDials = !m_db.isPostgreSql(); // the server keeps no table of trigrams
    if (keepsDials)
        forgetDials.prepare(kForgetDials);
    dropRows.prepare(QStringLiteral("DELETE FROM recordings WHERE id >= ? AND id < ?"));
    dropFolder.prepare(QStringLiteral("DELETE FROM folders WHERE id = ?"));
    // The caller's count is added to, not reset: a folder with the range 100 to 130 adds 30, as
    // the end is one past the last id. Folders stay in the list after their rows are gone, so a
    // second call would count them again.
    for (const auto &folder : m_folders) {
        if (folder->visited || !folder->stored)
            continue;
        *removedRecordings += folder->endRecording - folder->firstRecording;
        // The trigrams go before the recordings, since they are found through those rows.
        for (QSqlQuery *q : { &forgetDials, &dropRows }) {
            // On PostgreSQL this query was never prepared, so it must not be run.
            if (q == &forgetDials && !keepsDials)
                continue;
            q->addBindValue(folder->firstRecording);
            q->addBindValue(folder->endRecording);
            if (!q->exec())
                return m_db.failure(QStringLiteral("remove recordings"), q->lastError());
        }
        dropFolder.addBindValue(folder->id);
        if (!dropFolder.exec())
            return m_db.failure(QStringLiteral("remove folders"), dropFolder.lastError());
    }
    return {};
}

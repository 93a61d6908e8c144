/*
 * Brings the recordings table in line with what a refresh finds. load comes first, as it sets the
 * next free id and remembers the rows that may still grow. A folder listed again goes through
 * replace, which compares, deletes and writes its rows; an unchanged one goes through
 * recheckGrowing, which updates rows in place. replace sets the folder's new id range in memory
 * only, so the folder has to be saved after it, and flush has to follow the last replace.
 */
#include "index/storedrecordings.h"

#include "index/indexdatabase.h"
#include "index/indexschema.h"
#include "index/refreshsummary.h"
#include "index/storedfolders.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>
#include <unistd.h>

StoredRecordings::StoredRecordings(IndexDatabase &db)
    : m_db(db)
    , m_writer(RecordingWriter::make(db))
    , m_keepsDials(!db.isPostgreSql())
{
}

IndexResult StoredRecordings::load(qint64 rootId, bool growing)
{
    QSqlQuery q = m_db.query();
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM recordings")) || !q.next())
        return m_db.failure(QStringLiteral("SELECT recordings"), q.lastError());
    m_nextId = q.value(0).toLongLong() + 1;
    // Ends the first result before the same query object is prepared again.
    q.finish();
    // Without growing the map stays empty, so hasGrowing answers false and recheckGrowing does
    // nothing.
    if (!growing)
        return {};
    q.prepare(QStringLiteral("SELECT r.folder_id, r.id, r.name, r.size FROM recordings r"
                             " JOIN folders f ON f.id = r.folder_id"
                             " WHERE r.may_grow = 1 AND f.root_id = ?"));
    q.addBindValue(rootId);
    if (!q.exec())
        return m_db.failure(QStringLiteral("SELECT growing recordings"), q.lastError());
    while (q.next()) {
        m_growing[q.value(0).toLongLong()].push_back(
            { q.value(1).toLongLong(), q.value(2).toByteArray(), q.value(3).toLongLong() });
    }
    return {};
}

IndexResult StoredRecordings::countChanges(
    const StoredFolder &folder, const FolderRecordings &rows, RefreshSummary &summary)
{
    QSqlQuery q = m_db.query();
    q.prepare(QStringLiteral("SELECT name, size FROM recordings WHERE id >= ? AND id < ?"));
    q.addBindValue(folder.firstRecording);
    q.addBindValue(folder.endRecording);
    if (!q.exec())
        return m_db.failure(QStringLiteral("SELECT recordings"), q.lastError());
    QHash<QByteArray, qint64> before;
    while (q.next())
        before.insert(q.value(0).toByteArray(), q.value(1).toLongLong());
    // Names are matched one by one. With a of size 10 and b of size 20 before, and a of size 15
    // and c now, a counts as updated, c as added, and b, left over in the map, as removed.
    for (size_t i = 0; i < rows.size(); ++i) {
        const QByteArrayView name = rows.name(i);
        // The key borrows the name's bytes without copying them, which is enough for a lookup that
        // stores nothing.
        const auto found = before.constFind(QByteArray::fromRawData(name.data(), name.size()));
        if (found == before.cend()) {
            ++summary.added;
            continue;
        }
        if (*found != rows.row(i).size)
            ++summary.updated;
        // A matched name leaves the map, so that only names that are gone remain for the count
        // below.
        before.erase(found);
    }
    summary.removed += before.size();
    return {};
}

// Deletes the folder's rows, and on SQLite their trigrams first, which are found through them.
IndexResult StoredRecordings::forget(const StoredFolder &folder)
{
    QSqlQuery q = m_db.query();
    for (const QString &statement : { m_keepsDials ? kForgetDials : QString(),
             QStringLiteral("DELETE FROM recordings WHERE id >= ? AND id < ?") }) {
        if (statement.isEmpty())
            continue;
        q.prepare(statement);
        q.addBindValue(folder.firstRecording);
        q.addBindValue(folder.endRecording);
        if (!q.exec())
            return m_db.failure(QStringLiteral("DELETE recordings"), q.lastError());
    }
    return {};
}

IndexResult StoredRecordings::replace(
    StoredFolder &folder, const FolderRecordings &rows, RefreshSummary &summary)
{
    // The remembered rows are about to be deleted, and a later recheck would update ids that no
    // longer exist.
    m_growing.remove(folder.id);
    if (!folder.stored || folder.firstRecording == folder.endRecording) {
        summary.added += qint64(rows.size());
    } else {
        // The old rows are counted first, because forget deletes what the comparison reads.
        IndexResult result = countChanges(folder, rows, summary);
        if (result.ok())
            result = forget(folder);
        if (!result.ok())
            return result;
    }
    // Equal ends mark a folder without recordings, which the test above recognizes the next time.
    if (rows.empty()) {
        folder.firstRecording = folder.endRecording = 0;
        return {};
    }
    const IndexResult result = m_writer->add(m_nextId, folder.id, rows);
    if (!result.ok())
        return result;
    // The range moves on only after the rows were taken. With 501 as the next id, three rows get
    // 501 to 503; the end, 504, is where the next folder's range begins.
    folder.firstRecording = m_nextId;
    m_nextId += qint64(rows.size());
    folder.endRecording = m_nextId;
    return {};
}

IndexResult StoredRecordings::recheckGrowing(
    qint64 folderId, const QByteArray &path, qint64 growSinceNs, RefreshSummary &summary)
{
    const auto growing = m_growing.constFind(folderId);
    if (growing == m_growing.cend())
        return {};
    const int dirFd = OpenFolderPath(path);
    if (dirFd < 0)
        return {}; // the folder went away since its stamp was read; the next refresh lists it
    IndexResult result;
    // A failure ends the loop rather than the method, so the folder is closed either way.
    for (auto row = growing->cbegin(); row != growing->cend() && result.ok(); ++row)
        result = recheck(dirFd, *row, growSinceNs, summary);
    ::close(dirFd);
    return result;
}

IndexResult StoredRecordings::recheck(
    int dirFd, const GrowingRow &row, qint64 growSinceNs, RefreshSummary &summary)
{
    struct stat info;
    qint64 size = 0;
    // A file that went away changed its folder, which was then listed again instead.
    if (!KeptSize(dirFd, row.name.constData(), &info, &size))
        return {};
    const qint64 mtimeNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    // A size below 0 keeps the row marked as growing, whatever the file's time.
    const bool mayGrow = size < 0 || MayGrow(mtimeNs, growSinceNs);
    // A new size is counted and written. The same size on a file that may still grow needs no
    // write; on one that no longer may, the row is written just to clear its mark, without being
    // counted.
    if (size != row.size)
        ++summary.updated;
    else if (mayGrow)
        return {};
    QSqlQuery q = m_db.query();
    q.prepare(QStringLiteral("UPDATE recordings SET size = ?, may_grow = ? WHERE id = ?"));
    for (const QVariant &value : { QVariant(size), QVariant(int(mayGrow)), QVariant(row.id) })
        q.addBindValue(value);
    if (!q.exec())
        return m_db.failure(QStringLiteral("UPDATE recordings"), q.lastError());
    return {};
}

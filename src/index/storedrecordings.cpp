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
    , m_insert(db,
          QStringLiteral("INSERT INTO recordings (folder_id, position, name, size, may_grow,"
                         " call_time, channel, user_number, extension, trunk, dial, file_type)"),
          12)
    , m_dials(db, QStringLiteral("INSERT INTO recording_dials (rowid, dial)"), 2)
    , m_keepsDials(!db.isPostgreSql())
{
}

IndexResult StoredRecordings::flush()
{
    const IndexResult result = m_insert.flush();
    return result.ok() && m_keepsDials ? m_dials.flush() : result;
}

IndexResult StoredRecordings::forgetDials(qint64 folderId)
{
    if (!m_keepsDials)
        return {};
    QSqlQuery q = m_db.query();
    q.prepare(kForgetFolderDials);
    q.addBindValue(folderId);
    if (!q.exec())
        return m_db.failure(QStringLiteral("forget dialled numbers"), q.lastError());
    return {};
}

IndexResult StoredRecordings::loadGrowing(qint64 rootId)
{
    QSqlQuery q = m_db.query();
    q.prepare(QStringLiteral("SELECT r.folder_id, r.position, r.name, r.size FROM recordings r"
                             " JOIN folders f ON f.id = r.folder_id"
                             " WHERE r.may_grow = 1 AND f.root_id = ?"));
    q.addBindValue(rootId);
    if (!q.exec())
        return m_db.failure(QStringLiteral("SELECT growing recordings"), q.lastError());
    while (q.next()) {
        m_growing[q.value(0).toLongLong()].push_back(
            { q.value(1).toInt(), q.value(2).toByteArray(), q.value(3).toLongLong() });
    }
    return {};
}

IndexResult StoredRecordings::countChanges(
    qint64 folderId, const std::vector<IndexedRecording> &rows, RefreshSummary &summary)
{
    QSqlQuery q = m_db.query();
    q.prepare(QStringLiteral("SELECT name, size FROM recordings WHERE folder_id = ?"));
    q.addBindValue(folderId);
    if (!q.exec())
        return m_db.failure(QStringLiteral("SELECT recordings"), q.lastError());
    QHash<QByteArray, qint64> before;
    while (q.next())
        before.insert(q.value(0).toByteArray(), q.value(1).toLongLong());
    for (const IndexedRecording &row : rows) {
        const auto found = before.constFind(row.name);
        if (found == before.cend()) {
            ++summary.added;
            continue;
        }
        if (*found != row.size)
            ++summary.updated;
        before.erase(found);
    }
    summary.removed += before.size();
    return {};
}

IndexResult StoredRecordings::replace(
    const StoredFolder &folder, const std::vector<IndexedRecording> &rows, RefreshSummary &summary)
{
    m_growing.remove(folder.id);
    if (!folder.stored) {
        summary.added += qint64(rows.size());
    } else {
        IndexResult result = countChanges(folder.id, rows, summary);
        if (result.ok())
            result = forgetDials(folder.id);
        if (!result.ok())
            return result;
        QSqlQuery q = m_db.query();
        q.prepare(QStringLiteral("DELETE FROM recordings WHERE folder_id = ?"));
        q.addBindValue(folder.id);
        if (!q.exec())
            return m_db.failure(QStringLiteral("DELETE recordings"), q.lastError());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const IndexedRecording &row = rows[i];
        IndexResult result = m_insert.add(
            { folder.id, int(i), row.name, row.size, int(row.mayGrow), row.callTime, row.channel,
                row.userNumber, row.extension, row.trunk, row.dialNumber, row.fileType });
        if (result.ok() && m_keepsDials && !row.dialNumber.isEmpty())
            result = m_dials.add({ DialKey(folder.id, int(i)), row.dialNumber });
        if (!result.ok())
            return result;
    }
    return {};
}

IndexResult StoredRecordings::recheckGrowing(
    const StoredFolder &folder, qint64 growSinceNs, RefreshSummary &summary)
{
    const auto growing = m_growing.constFind(folder.id);
    if (growing == m_growing.cend())
        return {};
    const int dirFd = OpenFolderPath(folder.path);
    if (dirFd < 0)
        return {}; // the folder went away since its stamp was read; the next refresh lists it
    IndexResult result;
    for (auto row = growing->cbegin(); row != growing->cend() && result.ok(); ++row)
        result = recheck(dirFd, folder.id, *row, growSinceNs, summary);
    ::close(dirFd);
    return result;
}

IndexResult StoredRecordings::recheck(
    int dirFd, qint64 folderId, const GrowingRow &row, qint64 growSinceNs, RefreshSummary &summary)
{
    struct stat info;
    const int statResult = ::fstatat(dirFd, row.name.constData(), &info, 0);
    qint64 size = 0;
    // A file that went away changed its folder, which was then listed again instead.
    if (!KeptSize(dirFd, row.name.constData(), statResult, info, &size))
        return {};
    const qint64 mtimeNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    const bool mayGrow = size < 0 || MayGrow(mtimeNs, growSinceNs);
    if (size != row.size)
        ++summary.updated;
    else if (mayGrow)
        return {};
    QSqlQuery q = m_db.query();
    q.prepare(QStringLiteral(
        "UPDATE recordings SET size = ?, may_grow = ? WHERE folder_id = ? AND position = ?"));
    for (const QVariant &value :
        { QVariant(size), QVariant(int(mayGrow)), QVariant(folderId), QVariant(row.position) })
        q.addBindValue(value);
    if (!q.exec())
        return m_db.failure(QStringLiteral("UPDATE recordings"), q.lastError());
    return {};
}

#include "index/indexrefresh.h"

#include "index/indexdatabase.h"
#include "index/indexschema.h"
#include "index/storedfolders.h"
#include "index/storedrecordings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

IndexRefresh::IndexRefresh(IndexDatabase &db, const RefreshOptions &options)
    : m_db(db)
    , m_options(options)
{
}

IndexResult IndexRefresh::run(const QList<QByteArray> &roots, RefreshSummary *summary)
{
    QElapsedTimer clock;
    clock.start();
    IndexResult result = runOnce(roots, summary);
    if (result.code == IndexResult::Damaged) {
        result = m_db.rebuild(result.message);
        if (result.ok()) {
            *summary = RefreshSummary();
            result = runOnce(roots, summary);
        }
    }
    summary->damageReport = m_db.damageReport();
    summary->seconds = double(clock.nsecsElapsed()) / 1e9;
    return result;
}

IndexResult IndexRefresh::runOnce(const QList<QByteArray> &roots, RefreshSummary *summary)
{
    IndexResult result = m_db.beginWrite();
    if (!result.ok())
        return result;
    bool firstBuild = false;
    result = isEmpty(&firstBuild);
    // Keeping eight indexes up row by row costs more than making them once at the end.
    for (const QString &statement : firstBuild ? DropSecondaryIndexStatements() : QStringList()) {
        if (result.ok())
            result = m_db.exec(statement);
    }
    m_startNs
        = m_options.nowNs != 0 ? m_options.nowNs : QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    for (QByteArray root : roots) {
        if (!root.endsWith('/'))
            root.append('/');
        if (result.ok())
            result = refreshRoot(root, *summary);
    }
    if (result.ok() && firstBuild)
        result = makeIndexesAfterFirstBuild(firstBuild);
    if (!result.ok() || m_stopped) {
        m_db.rollback();
        return result;
    }
    return m_db.commit();
}

IndexResult IndexRefresh::isEmpty(bool *empty)
{
    QSqlQuery q = m_db.query();
    if (!q.exec(QStringLiteral("SELECT 1 FROM recordings LIMIT 1")))
        return m_db.failure(QStringLiteral("SELECT recordings"), q.lastError());
    *empty = !q.next();
    return {};
}

IndexResult IndexRefresh::makeIndexesAfterFirstBuild(bool firstBuild)
{
    if (!firstBuild)
        return {};
    for (const QString &statement : SecondaryIndexStatements(m_db.isPostgreSql())) {
        const IndexResult result = m_db.exec(statement);
        if (!result.ok())
            return result;
    }
    return {};
}

IndexResult IndexRefresh::refreshRoot(const QByteArray &root, RefreshSummary &summary)
{
    StoredFolders folders(m_db);
    StoredRecordings recordings(m_db);
    IndexResult result = folders.load(root);
    m_folders = &folders;
    m_recordings = &recordings;
    m_nextRank = 0;
    if (result.ok())
        result = recordings.loadGrowing(folders.folderAt(root, 0).rootId);
    if (result.ok())
        result = visit(root, 0, 0, summary);
    if (result.ok())
        result = recordings.flush();
    qint64 removed = 0;
    if (result.ok() && !m_stopped)
        result = folders.removeUnvisited(&removed);
    summary.removed += removed;
    m_folders = nullptr;
    m_recordings = nullptr;
    return result;
}

// Visits folders in the walk's order, so that the rank each gets is its place in the walk.
IndexResult IndexRefresh::visit(
    const QByteArray &path, qint64 parentId, int position, RefreshSummary &summary)
{
    if (m_stopped || (m_options.stopRequested && m_options.stopRequested())) {
        m_stopped = true;
        return {};
    }
    if (m_options.folderStarted)
        m_options.folderStarted(path);
    StoredFolder &folder = m_folders->folderAt(path, parentId);
    const StoredFolder before = folder;
    folder.visited = true;
    folder.position = position;
    folder.walkRank = m_nextRank++;
    FolderStamp stamp;
    const bool exists = FolderStamp::read(path, &stamp);
    const bool unchanged = exists && !m_options.full && folder.stored && stamp == before.stamp;
    std::vector<QByteArray> children;
    IndexResult result;
    if (unchanged) {
        ++summary.foldersSkipped;
        children = m_folders->childPaths(folder.id);
        result = m_recordings->recheckGrowing(folder, m_startNs - kGrowWindowNs, summary);
    } else {
        ++summary.foldersRead;
        stamp.distrustIfRecent(m_startNs);
        FolderContents contents
            = ReadFolderContents(path, parentId == 0, m_startNs - kGrowWindowNs);
        folder.stamp = contents.listed ? stamp : FolderStamp();
        folder.listError = contents.listError;
        for (const QByteArray &name : contents.folderNames)
            children.push_back(path + name + '/');
        result = m_recordings->replace(folder, contents.recordings, summary);
    }
    if (result.ok())
        result = m_folders->save(folder, before);
    if (m_options.progress)
        m_options.progress(++m_foldersVisited, summary.added);
    for (size_t i = 0; i < children.size() && result.ok(); ++i)
        result = visit(children[i], folder.id, int(i), summary);
    return result;
}

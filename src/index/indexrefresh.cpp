#include "index/indexrefresh.h"

#include "core/orderedwork.h"
#include "index/indexdatabase.h"
#include "index/indexedfolder.h"
#include "index/indexschema.h"
#include "index/storedfolders.h"
#include "index/storedrecordings.h"
#include "search/searchpath.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/resource.h>

#include <algorithm>
#include <thread>

namespace {

constexpr unsigned kMostReadingThreads = 7;
constexpr size_t kMostFoldersInFlight = 64;

// The calling thread writes the rows, so the other cores read the folders.
int ReadingThreads()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 2u, kMostReadingThreads + 1) - 1);
}

// Each folder in flight holds a descriptor: a quarter of the process's limit leaves the rest to
// the database and the outputs.
size_t FoldersInFlight()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostFoldersInFlight;
    return std::clamp(size_t(limit.rlim_cur / 4), size_t(1), kMostFoldersInFlight);
}

} // namespace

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
    // Keeping the large indexes up row by row costs more than making them once at the end.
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
    QStringList statements = SecondaryIndexStatements(m_db.isPostgreSql());
    // A server plans by its statistics, which an empty table's are not; SQLite's plans here
    // do not depend on them.
    if (m_db.isPostgreSql())
        statements.append(QStringLiteral("ANALYZE recordings, folders"));
    IndexResult result = m_db.sortInSmallRuns(true);
    for (const QString &statement : statements) {
        if (result.ok())
            result = m_db.exec(statement);
    }
    const IndexResult restored = m_db.sortInSmallRuns(false);
    return result.ok() ? restored : result;
}

IndexResult IndexRefresh::refreshRoot(const QByteArray &root, RefreshSummary &summary)
{
    StoredFolders folders(m_db);
    StoredRecordings recordings(m_db);
    IndexResult result = folders.load(root);
    m_folders = &folders;
    m_recordings = &recordings;
    m_nextRank = 0;
    m_newestSeenNs = 0;
    m_failure = IndexResult();
    if (result.ok())
        result = recordings.load(folders.folderAt(0, root).rootId, m_options.recheckGrowing);
    if (result.ok()) {
        OrderedWork work(ReadingThreads(), FoldersInFlight());
        m_work = &work;
        walk(root, summary);
        work.finish();
        m_work = nullptr;
        result = m_failure;
    }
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

// A folder whose sub-folders are being visited.
struct IndexRefresh::WalkFrame {
    qint64 folderId = 0;
    QByteArray path;
    std::vector<QByteArray> children; // names, in walk order
    size_t next = 0;
};

// Visits folders in the walk's order, so that the rank each gets is its place in the walk; the
// walk keeps its own stack, so the depth of a tree costs memory, never the thread's stack.
void IndexRefresh::walk(const QByteArray &root, RefreshSummary &summary)
{
    std::vector<WalkFrame> stack;
    visit(root, m_folders->folderAt(0, root), 0, summary, stack);
    while (!stack.empty()) {
        WalkFrame &top = stack.back();
        if (top.next == top.children.size()) {
            stack.pop_back();
            continue;
        }
        const size_t position = top.next++;
        const QByteArray &name = top.children[position];
        StoredFolder &child = m_folders->folderAt(top.folderId, name);
        if (!visit(top.path + name + '/', child, int(position), summary, stack))
            return;
    }
}

// Examines one folder and pushes its sub-folders for a visit; false ends the walk.
bool IndexRefresh::visit(const QByteArray &path, StoredFolder &folder, int position,
    RefreshSummary &summary, std::vector<WalkFrame> &stack)
{
    if (m_stopped || (m_options.stopRequested && m_options.stopRequested())) {
        m_stopped = true;
        return false;
    }
    if (!m_failure.ok())
        return false;
    if (m_options.folderStarted)
        m_options.folderStarted(path);
    const StoredFolder before = folder;
    folder.visited = true;
    folder.position = position;
    folder.walkRank = m_nextRank++;
    FolderStamp stamp;
    const bool exists = FolderStamp::read(path, &stamp);
    WalkFrame frame;
    frame.folderId = folder.id;
    frame.path = path;
    if (exists) {
        sawTime(stamp.mtimeNs);
        sawTime(stamp.ctimeNs);
    }
    const bool listAgain = m_options.listAgain && m_options.listAgain(path);
    if (exists && !m_options.full && !listAgain && folder.stored && stamp == before.stamp) {
        ++summary.foldersSkipped;
        frame.children = m_folders->childNames(folder.id);
        submitUnchanged(path, folder, before, summary);
    } else {
        ++summary.foldersRead;
        stamp.distrustIfRecent(m_startNs);
        folder.stamp = stamp;
        frame.children = submitChanged(path, folder, before, summary);
    }
    if (!frame.children.empty())
        stack.push_back(std::move(frame));
    return true;
}

// Has the sizes of an unchanged folder's recordings that may still grow read again in the walk's
// order; a folder without any has only its row to keep, which needs no worker.
void IndexRefresh::submitUnchanged(const QByteArray &path, StoredFolder &folder,
    const StoredFolder &before, RefreshSummary &summary)
{
    if (!m_recordings->hasGrowing(folder.id)) {
        store(folder, before, {}, summary);
        return;
    }
    m_work->submit([] {},
        [this, path, &folder, before, &summary] {
            if (m_failure.ok() && !m_stopped) {
                store(folder, before,
                    m_recordings->recheckGrowing(folder.id, path, growSinceNs(), summary), summary);
            }
        });
}

// Lists a changed folder here and has its recordings read on a worker; gives its sub-folders.
std::vector<QByteArray> IndexRefresh::submitChanged(const QByteArray &path, StoredFolder &folder,
    const StoredFolder &before, RefreshSummary &summary)
{
    auto contents
        = std::make_shared<FolderContents>(ListFolderContents(path, folder.parentId == 0));
    if (!contents->listed)
        folder.stamp = FolderStamp();
    folder.listError = contents->listError;
    std::vector<QByteArray> children = std::move(contents->folderNames);
    auto rows = std::make_shared<FolderRecordings>();
    const qint64 growSince = growSinceNs();
    m_work->submit(
        [this, contents, rows, growSince] {
            qint64 newestNs = 0;
            if (contents->files)
                *rows = ReadRecordings(*contents->files, growSince, &newestNs);
            contents->files.reset(); // closes the folder
            sawTime(newestNs);
        },
        [this, &folder, before, rows, &summary] {
            if (m_failure.ok() && !m_stopped)
                store(folder, before, m_recordings->replace(folder, *rows, summary), summary);
        });
    return children;
}

// Keeps the newest time of the storage seen so far; called on any thread.
void IndexRefresh::sawTime(qint64 ns)
{
    qint64 newest = m_newestSeenNs.load(std::memory_order_relaxed);
    while (ns > newest && !m_newestSeenNs.compare_exchange_weak(newest, ns)) { }
}

// Recordings modified since then may still grow. Until the refresh has seen a time of the
// storage, none counts as settled.
qint64 IndexRefresh::growSinceNs() const
{
    return std::min(m_startNs, m_newestSeenNs.load(std::memory_order_relaxed)) - kGrowWindowNs;
}

// Writes a folder's row once its recordings are written, in the walk's order.
void IndexRefresh::store(
    StoredFolder &folder, const StoredFolder &before, IndexResult result, RefreshSummary &summary)
{
    if (result.ok())
        result = m_folders->save(folder, before);
    if (!result.ok())
        m_failure = result;
    if (m_options.progress)
        m_options.progress(++m_foldersVisited, summary.added);
}

IndexResult RefreshSearchedTree(
    IndexDatabase &db, const QString &path, const RefreshOptions &options, RefreshSummary *summary)
{
    const QByteArray folder = WalkStartFolder(path);
    IndexedFolder found;
    const QByteArray root = FindIndexedFolder(db, folder, &found).ok() ? found.rootPath : folder;
    return IndexRefresh(db, options).run({ root }, summary);
}

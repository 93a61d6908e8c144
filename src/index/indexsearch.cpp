#include "index/indexsearch.h"

#include "index/indexdatabase.h"
#include "index/indexedfiles.h"
#include "index/indexedfolder.h"
#include "index/indexrows.h"
#include "index/indexschema.h"
#include "index/searchprefilter.h"
#include "index/statementvalues.h"
#include "search/parallelfilescans.h"
#include "search/searchbatch.h"
#include "search/searchpath.h"
#include "search/searchwalk.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <deque>

namespace {

// The folders of one subtree of an indexed root, by their walk ranks.
struct Subtree {
    QByteArray from; // the folder's path
    IndexedFolder folder;

    // The condition on the folders f that lie in the subtree; its values go into values.
    QString condition(StatementValues *values) const
    {
        QString condition = QStringLiteral("f.root_id = ") + values->add(folder.rootId);
        if (!folder.isRoot())
            condition += QStringLiteral(" AND f.walk_rank >= ") + values->add(folder.firstRank);
        if (!folder.isRoot() && folder.endRank >= 0)
            condition += QStringLiteral(" AND f.walk_rank < ") + values->add(folder.endRank);
        return condition;
    }
};

IndexResult FindSubtree(IndexDatabase &db, const QString &path, Subtree *subtree)
{
    subtree->from = WalkStartFolder(path);
    return FindIndexedFolder(db, subtree->from, &subtree->folder);
}

IndexResult HasOversized(IndexDatabase &db, bool *found)
{
    QSqlQuery q = db.query();
    if (!q.exec(QStringLiteral("SELECT 1 FROM recordings WHERE %1 LIMIT 1").arg(kErrorSizes)))
        return db.failure(QStringLiteral("SELECT recordings"), q.lastError());
    *found = q.next();
    return {};
}

struct OrderedFolder {
    qsizetype nameStart; // in WalkOrder::names
    qsizetype nameLength;
    int depth; // below the subtree's folder, which is at 0
    int listError;
    qint64 firstRecording; // the folder's recordings have the ids from here to endRecording
    qint64 endRecording;
};

// The folders of a subtree in the walk's order, by their names: their paths are made one at a
// time as the search comes to them, so that a deep tree costs no more than a wide one. The names
// share one buffer and the folders grow in blocks that are never copied: thousands of small
// allocations, and copies made while growing, each cost fresh pages of memory.
struct WalkOrder {
    QByteArray names;
    std::deque<OrderedFolder> folders;
};

// Makes the path of each folder of a walk order in turn from the path of its parent.
class FolderPaths {
public:
    FolderPaths(const WalkOrder &order, const QByteArray &from)
        : m_order(order)
        , m_path(from)
        , m_ends { from.size() }
    {
    }

    const QByteArray &pathOf(const OrderedFolder &folder)
    {
        if (folder.depth == 0)
            return m_path;
        m_path.truncate(m_ends[size_t(folder.depth) - 1]);
        m_path.append(m_order.names.constData() + folder.nameStart, folder.nameLength);
        m_path.append('/');
        m_ends.resize(size_t(folder.depth));
        m_ends.push_back(m_path.size());
        return m_path;
    }

private:
    const WalkOrder &m_order;
    QByteArray m_path;
    std::vector<qsizetype> m_ends; // where the path of the folder at each depth ends
};

// The columns of the recordings query.
enum RecordingColumn { IdColumn, NameColumn, SizeColumn };

// Reads each folder's recordings from the row query, which is ordered by folder.
class RowReader {
public:
    RowReader(IndexRows &rows, const SearchRequest &request)
        : m_rows(rows)
        , m_pattern(request.filePattern)
    {
        m_hasRow = m_rows.next();
    }

    // The folder's recordings of the pattern, in listing order.
    std::unique_ptr<IndexedFiles> readFolder(const OrderedFolder &folder)
    {
        auto files = std::make_unique<IndexedFiles>(m_pattern);
        for (; m_hasRow; m_hasRow = m_rows.next()) {
            const qint64 id = m_rows.integer(IdColumn);
            if (id < folder.firstRecording || id >= folder.endRecording)
                break;
            files->add(id, m_rows.bytes(NameColumn), m_rows.integer(SizeColumn));
        }
        files->sortByListingOrder();
        return files;
    }

private:
    IndexRows &m_rows;
    WildcardPattern m_pattern;
    bool m_hasRow = false;
};

// The folders of the subtree in the walk's order, each after its parent.
IndexResult ReadWalkOrder(IndexDatabase &db, const Subtree &subtree, WalkOrder *order)
{
    using Column = IndexRows::Column;
    StatementValues values;
    const QString inSubtree = subtree.condition(&values);
    const std::unique_ptr<IndexRows> folders = IndexRows::run(db, "folders",
        QStringLiteral("SELECT id, parent_id, name, list_error, first_recording, end_recording"
                       " FROM folders f WHERE %1 ORDER BY walk_rank")
            .arg(inSubtree),
        values.list(),
        { Column::Integer, Column::Integer, Column::Bytes, Column::Integer, Column::Integer,
            Column::Integer });
    std::vector<qint64> chain; // the ids of the folder last read and of its ancestors
    while (folders->next()) {
        const qint64 parentId = folders->integer(1);
        while (!chain.empty() && chain.back() != parentId)
            chain.pop_back();
        if (chain.empty() && !order->folders.empty()) {
            return IndexResult::failure(IndexResult::Failed,
                QStringLiteral("the archive index holds a folder out of its walk's order"));
        }
        const QByteArray name = folders->bytes(2); // lasts only until the next row
        order->folders.push_back({ order->names.size(), name.size(), int(chain.size()),
            int(folders->integer(3)), folders->integer(4), folders->integer(5) });
        order->names += name;
        chain.push_back(folders->integer(0));
    }
    return folders->failure();
}

IndexResult RunRows(IndexDatabase &db, const SearchRequest &request, const Subtree &subtree,
    std::unique_ptr<IndexRows> *rows)
{
    bool oversized = false;
    const IndexResult outcome = HasOversized(db, &oversized);
    if (!outcome.ok())
        return outcome;
    StatementValues values;
    const QString inSubtree = subtree.condition(&values);
    const SearchPrefilter filter(request.criteria, db.isPostgreSql(), oversized, &values);
    // With trigrams the few candidate recordings lead, and only they are sorted into walk order.
    const bool trigrams = !filter.dialTrigrams().isEmpty();
    // Otherwise the folders lead in walk order, each reading its own range of recordings. A
    // server given conditions that narrow the recordings joins those to their folders by the
    // folder's id instead: on the ranges alone it compares each of them with every folder.
    const bool narrowedOnServer = db.isPostgreSql() && !filter.condition().isEmpty();
    const QString from = trigrams
        ? QStringLiteral("recording_dials d CROSS JOIN recordings r CROSS JOIN folders f"
                         " WHERE d.recording_dials MATCH %1 AND r.id = d.rowid"
                         " AND f.id = r.folder_id AND")
              .arg(values.add(filter.dialTrigrams()))
        : QStringLiteral("folders f JOIN recordings r ON r.id >= f.first_recording"
                         " AND r.id < f.end_recording%1 WHERE")
              .arg(narrowedOnServer ? QStringLiteral(" AND r.folder_id = f.id") : QString());
    const QString statement
        = QStringLiteral("SELECT r.id, r.name, r.size FROM %1 %2%3 ORDER BY f.walk_rank")
              .arg(from, inSubtree, filter.condition());
    using Column = IndexRows::Column;
    *rows = IndexRows::run(db, "recordings", statement, values.list(),
        { Column::Integer, Column::Bytes, Column::Integer });
    return (*rows)->failure();
}

// While this thread steps through the rows, the walk's scans make the listed rows of each
// folder's recordings on worker threads and hand them over in the walk's order.
IndexResult ScanFolders(IndexRows &rows, const WalkOrder &walkOrder, const QByteArray &from,
    const SearchRequest &request, SearchFeed &feed, const std::atomic<bool> &stop)
{
    ParallelFileScans scans(request.criteria, request.language, ScanThreadCount(), stop,
        [&feed](ParallelFileScans::Outcome &outcome) { feed.batchFound(outcome); });
    RowReader reader(rows, request);
    FolderPaths paths(walkOrder, from);
    for (const OrderedFolder &folder : walkOrder.folders) {
        if (stop.load(std::memory_order_relaxed))
            break;
        const QByteArray &path = paths.pathOf(folder);
        feed.folderStarted(path);
        std::unique_ptr<IndexedFiles> files = reader.readFolder(folder);
        if (!rows.failure().ok())
            break;
        SearchBatch listed;
        if (folder.listError == EACCES || folder.listError == EPERM) {
            listed.refusedFolders.append(
                ListingFailureText(path, folder.listError, request.language));
        } else if (folder.listError != 0) {
            listed.walkErrors.append(ListingFailureText(path, folder.listError, request.language));
        }
        // A folder with nothing to hand over takes no turn on the workers.
        if (files->count() > 0 || !listed.isEmpty())
            scans.submit(path, std::move(files), std::move(listed));
    }
    scans.finish();
    return rows.failure();
}

IndexResult ReadIndex(IndexDatabase &db, const SearchRequest &request, SearchFeed &feed,
    const std::atomic<bool> &stop)
{
    Subtree subtree;
    IndexResult outcome = request.path.isEmpty()
        ? IndexResult::described(IndexResult::NotIndexed, AddedText::IndexOneFolder, {})
        : FindSubtree(db, request.path, &subtree);
    // A server connection runs one forward-only query at a time, so the folders are read first.
    WalkOrder walkOrder;
    if (outcome.ok())
        outcome = ReadWalkOrder(db, subtree, &walkOrder);
    std::unique_ptr<IndexRows> rows;
    if (outcome.ok())
        outcome = RunRows(db, request, subtree, &rows);
    if (!outcome.ok())
        return outcome;
    return ScanFolders(*rows, walkOrder, subtree.from, request, feed, stop);
}

} // namespace

IndexResult FeedIndexSearch(IndexDatabase &db, const SearchRequest &request, SearchFeed &feed,
    const std::atomic<bool> &stop)
{
    IndexResult outcome = db.beginRead();
    if (outcome.ok())
        outcome = ReadIndex(db, request, feed, stop);
    if (outcome.ok())
        return db.commit();
    db.rollback();
    return outcome;
}

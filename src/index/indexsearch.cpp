#include "index/indexsearch.h"

#include "index/indexdatabase.h"
#include "index/indexschema.h"
#include "index/searchprefilter.h"
#include "search/callrecord.h"
#include "search/searchpath.h"
#include "search/wildcard.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>
#include <vector>

namespace {

constexpr int kStopCheckRows = 256;

struct Subtree {
    qint64 rootId = 0;
    QByteArray from; // the folder's path
    QByteArray before; // the first path past every path below it
};

IndexResult FindSubtree(IndexDatabase &db, const QString &path, Subtree *subtree)
{
    subtree->from = WalkStartFolder(path);
    subtree->before = subtree->from;
    subtree->before.back() = char('/' + 1);
    QSqlQuery q = db.query();
    q.prepare(QStringLiteral("SELECT root_id FROM folders WHERE path = ? ORDER BY id"));
    q.addBindValue(subtree->from);
    if (!q.exec())
        return db.failure(QStringLiteral("SELECT folders"), q.lastError());
    if (!q.next()) {
        return IndexResult::failure(
            IndexResult::NotIndexed, QStringLiteral("%1 is not in the archive index").arg(path));
    }
    subtree->rootId = q.value(0).toLongLong();
    return {};
}

IndexResult HasOversized(IndexDatabase &db, bool *found)
{
    QSqlQuery q = db.query();
    if (!q.exec(QStringLiteral("SELECT 1 FROM recordings WHERE size > %1 LIMIT 1")
                    .arg(kLargestSafeSize)))
        return db.failure(QStringLiteral("SELECT recordings"), q.lastError());
    *found = q.next();
    return {};
}

// Reads one folder's rows from the row query, which is ordered by folder and position, and
// keeps those the walk would list; a record that cannot be made ends the folder, as in the walk.
class RowReader {
public:
    RowReader(QSqlQuery &rows, const SearchRequest &request, const SearchObserver &observer,
        SearchResult &result)
        : m_rows(rows)
        , m_pattern(request.filePattern)
        , m_criteria(request.criteria)
        , m_observer(observer)
        , m_result(result)
    {
        m_hasRow = m_rows.next();
    }

    bool stopRequested()
    {
        m_stopped = m_stopped || (m_observer.stopRequested && m_observer.stopRequested());
        return m_stopped;
    }

    void readFolder(qint64 folderId, const QByteArray &folder)
    {
        const QString folderText = QFile::decodeName(folder);
        bool failed = false;
        for (int count = 0; m_hasRow && m_rows.value(0).toLongLong() == folderId; ++count) {
            if (count % kStopCheckRows == 0 && stopRequested())
                return;
            if (!failed)
                failed = !readRow(folder, folderText);
            m_hasRow = m_rows.next();
        }
    }

private:
    bool readRow(const QByteArray &folder, const QString &folderText)
    {
        const QByteArray name = m_rows.value(1).toByteArray();
        if (!m_pattern.matchesRawName(name.constData(), name.size()))
            return true;
        QString message;
        if (FillCallRecord(m_record, folderText, QFile::decodeName(name),
                m_rows.value(2).toLongLong(), &message)
            != CallRecordResult::Ok) {
            if (m_observer.scanFailed)
                m_observer.scanFailed(message);
            return false;
        }
        if (CriteriaMatch(m_criteria, m_record)) {
            m_result.totals.add(m_record.WeightedSize);
            m_result.rows.append(m_record, folder + name);
        }
        return true;
    }

    QSqlQuery &m_rows;
    WildcardPattern m_pattern;
    const SearchCriteria &m_criteria;
    const SearchObserver &m_observer;
    SearchResult &m_result;
    CallRecord m_record;
    bool m_hasRow = false;
    bool m_stopped = false;
};

} // namespace

namespace {

IndexResult ReadIndex(IndexDatabase &db, const SearchRequest &request,
    const SearchObserver &observer, SearchResult *result)
{
    *result = SearchResult();
    Subtree subtree;
    IndexResult outcome = request.path.isEmpty() ? IndexResult::failure(IndexResult::NotIndexed,
                              QStringLiteral("The archive index answers searches of one folder"))
                                                 : FindSubtree(db, request.path, &subtree);
    bool oversized = false;
    if (outcome.ok())
        outcome = HasOversized(db, &oversized);
    if (!outcome.ok())
        return outcome;
    const QVariantList range = { subtree.rootId, subtree.from, subtree.before };
    QSqlQuery folders = db.query();
    folders.prepare(QStringLiteral("SELECT id, path FROM folders WHERE root_id = ? AND path >= ?"
                                   " AND path < ? ORDER BY walk_rank"));
    const SearchPrefilter filter(request.criteria, db.isPostgreSql(), oversized);
    QSqlQuery rows = db.query();
    rows.prepare(QStringLiteral("SELECT r.folder_id, r.name, r.size FROM folders f"
                                " JOIN recordings r ON r.folder_id = f.id"
                                " WHERE f.root_id = ? AND f.path >= ? AND f.path < ?%1"
                                " ORDER BY f.walk_rank, r.position")
                     .arg(filter.condition()));
    for (const QVariant &value : range) {
        folders.addBindValue(value);
        rows.addBindValue(value);
    }
    for (const QVariant &value : filter.values())
        rows.addBindValue(value);
    // A server connection runs one forward-only query at a time, so the folders are read first.
    if (!folders.exec())
        return db.failure(QStringLiteral("SELECT folders"), folders.lastError());
    std::vector<std::pair<qint64, QByteArray>> walkOrder;
    while (folders.next())
        walkOrder.emplace_back(folders.value(0).toLongLong(), folders.value(1).toByteArray());
    folders.finish();
    if (!rows.exec())
        return db.failure(QStringLiteral("SELECT recordings"), rows.lastError());
    RowReader reader(rows, request, observer, *result);
    for (const auto &[folderId, folder] : walkOrder) {
        if (reader.stopRequested())
            break;
        ++result->foldersWalked;
        if (observer.progress)
            observer.progress(result->foldersWalked, result->totals.recordCount);
        reader.readFolder(folderId, folder);
    }
    if (rows.lastError().isValid())
        return db.failure(QStringLiteral("read recordings"), rows.lastError());
    return {};
}

} // namespace

IndexResult RunIndexSearch(IndexDatabase &db, const SearchRequest &request,
    const SearchObserver &observer, SearchResult *result)
{
    IndexResult outcome = db.beginRead();
    if (outcome.ok())
        outcome = ReadIndex(db, request, observer, result);
    if (outcome.ok())
        return db.commit();
    db.rollback();
    return outcome;
}

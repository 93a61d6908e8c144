#include "index/indexedsearch.h"

#include "index/indexdatabase.h"
#include "index/indexrefresh.h"
#include "index/indexsearch.h"
#include "search/searchpath.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The root of the indexed tree that holds folder, or folder itself when none does.
QByteArray TreeRoot(IndexDatabase &db, const QByteArray &folder)
{
    QSqlQuery q = db.query();
    q.prepare(QStringLiteral("SELECT r.path FROM folders f JOIN folders r ON r.id = f.root_id"
                             " WHERE f.path = ? ORDER BY f.id"));
    q.addBindValue(folder);
    return q.exec() && q.next() ? q.value(0).toByteArray() : folder;
}

IndexResult Refresh(IndexDatabase &db, const SearchRequest &request, const SearchObserver &observer)
{
    RefreshOptions options;
    if (observer.progress)
        options.progress = [&observer](qint64 folders, qint64) { observer.progress(folders, 0); };
    options.stopRequested = observer.stopRequested;
    RefreshSummary summary;
    const QByteArray root = TreeRoot(db, WalkStartFolder(request.path));
    return IndexRefresh(db, options).run({ root }, &summary);
}

IndexResult SearchIndex(const SearchRequest &request, const SearchObserver &observer,
    const IndexUse &use, SearchResult *result, QString *notice)
{
    if (request.path.isEmpty()) {
        return IndexResult::failure(IndexResult::NotIndexed,
            QStringLiteral("The archive index answers searches of one folder"));
    }
    IndexDatabase db(use.location);
    IndexResult outcome = db.open();
    if (outcome.ok() && use.refresh)
        outcome = Refresh(db, request, observer);
    *notice = db.damageReport();
    if (outcome.ok())
        outcome = RunIndexSearch(db, request, observer, result);
    return outcome;
}

} // namespace

SearchResult RunIndexedSearch(const SearchRequest &request, const SearchObserver &observer,
    const IndexUse &use, QString *notice)
{
    SearchResult result;
    const IndexResult outcome = SearchIndex(request, observer, use, &result, notice);
    const bool stopped = observer.stopRequested && observer.stopRequested();
    if (outcome.ok() || stopped)
        return result;
    notice->append(QStringLiteral("%1%2\nThe search walks the folders instead.")
                       .arg(notice->isEmpty() ? QString() : QStringLiteral("\n"), outcome.message));
    return RunSearch(request, observer);
}

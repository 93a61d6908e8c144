/*
 * Answers a search request with one page of rows and the totals. SearchRoute has RunRouteSearch
 * check and run the request, records a search that really ran, then has PageJson sort and cut the
 * page. A step that fails ends the request with its own answer, so no rows go out after a failed
 * audit.
 */
#include "serve/searchroute.h"

#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "serve/browserservice.h"
#include "serve/recordingids.h"
#include "serve/searchpaging.h"
#include "serve/serviceanswer.h"
#include "serve/servicesearch.h"

#include <QJsonArray>

QJsonObject RowJson(QByteArrayView row)
{
    QJsonObject cells;
    for (int column = 0; column < RecordColumns::Count; ++column)
        cells.insert(ColumnJsonName(column), RecordCells::Text(row, column));
    return cells;
}

namespace {

ServiceResult PageJson(BrowserService &service, const ServiceSearch &search,
    const SearchPaging &paging, QJsonArray *page)
{
    VisibleRows &visible = *search.visible;
    const VisibleRows::Order order = visible.order(paging.column, paging.descending);
    std::vector<QByteArrayView> rows;
    // The sum is made in 64 bits because offset may be as large as an int holds. With 1000 rows,
    // offset 950 and limit 100 the end is 1000, giving 50 rows; an offset past the last row leaves
    // the loop unentered and the page empty.
    const int end
        = int(std::min<qint64>(visible.rows().size(), qint64(paging.offset) + paging.limit));
    for (int i = paging.offset; i < end; ++i)
        rows.push_back(visible.row(order, i));
    return PageRowsJson(service, rows, search.indexMark, page);
}

QJsonObject TotalsJson(const SearchTotals &totals)
{
    // A double holds whole numbers exactly only up to 2^53.
    return QJsonObject { { QStringLiteral("count"), totals.recordCount },
        { QStringLiteral("duration"), totals.durationText() },
        { QStringLiteral("size"), totals.sizeText() },
        { QStringLiteral("weightedSize"), double(totals.totalWeightedSize) } };
}

} // namespace

HttpResponse SearchRoute(BrowserService &service, const HttpRequest &request)
{
    HttpResponse refusal;
    SessionIdentity identity;
    SearchPaging paging;
    ServiceSearch search;
    if (!RunRouteSearch(service, request, true, &identity, &paging, &search, &refusal))
        return refusal;
    // Another page of the session's last search is not another search.
    if (search.searched
        && !AuditServiceSearch(service, request, identity, AuditAction::Search, search, &refusal))
        return refusal;
    QJsonArray page;
    const ServiceResult paged = PageJson(service, search, paging, &page);
    if (!paged.ok())
        return StoreFailureAnswer(paged);
    // The totals come from the whole visible result, so they do not change from page to page.
    return JsonAnswer(200,
        QJsonObject { { QStringLiteral("rows"), page },
            { QStringLiteral("totals"), TotalsJson(search.visible->totals()) },
            { QStringLiteral("complete"), search.visible->complete() } });
}

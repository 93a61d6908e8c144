#include "serve/searchroute.h"

#include "index/searchstart.h"
#include "records/gridrowsort.h"
#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "search/recordrow.h"
#include "serve/audittrail.h"
#include "serve/browserservice.h"
#include "serve/recordingids.h"
#include "serve/serviceanswer.h"

#include <QJsonArray>

namespace {

constexpr int kMostRowsPerPage = 1000;

// The JSON names of the grid's columns, in column order.
const char *const kColumnNames[RecordColumns::Count] = { "channel", "userNumber", "callTime",
    "duration", "dialNumber", "direction", "trk", "ext", "type", "recordFile" };

struct Paging {
    int offset = 0;
    int limit = 100;
    int column = -1; // -1: the grid's own order
    bool descending = false;
};

int ColumnNamed(const QString &name)
{
    for (int column = 0; column < RecordColumns::Count; ++column) {
        if (name == QLatin1String(kColumnNames[column]))
            return column;
    }
    return -1;
}

// Takes the paging parameters out of criteria; returns why they are wrong, or "".
QString TakePaging(QList<QPair<QString, QString>> *criteria, Paging *paging)
{
    QString error;
    for (auto it = criteria->begin(); it != criteria->end();) {
        bool ok = true;
        if (it->first == QLatin1String("offset"))
            paging->offset = it->second.toInt(&ok);
        else if (it->first == QLatin1String("limit"))
            paging->limit = it->second.toInt(&ok);
        else if (it->first == QLatin1String("descending"))
            paging->descending = it->second == QLatin1String("1");
        else if (it->first == QLatin1String("sort"))
            ok = (paging->column = ColumnNamed(it->second)) >= 0;
        else {
            ++it;
            continue;
        }
        if (!ok || paging->offset < 0 || paging->limit < 0 || paging->limit > kMostRowsPerPage)
            error = QStringLiteral("%1 cannot be '%2'").arg(it->first, it->second);
        it = criteria->erase(it);
    }
    return error;
}

// The rows of every root the account may see, in the grid's order, with their totals.
struct VisibleRows {
    GridRowStore rows;
    SearchTotals totals;
};

void AddVisibleRows(const SearchResult &result, const Account &account, VisibleRows *visible)
{
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        const QByteArrayView row = result.rows.rowBytes(i);
        if (!MaySeeChannel(account, RecordCells::Text(row, RecordColumns::Channel)))
            continue;
        visible->rows.insert(visible->rows.size(), row);
        visible->totals.add(RecordRow::WeightedSize(row));
    }
}

} // namespace

QJsonObject RowJson(QByteArrayView row)
{
    QJsonObject cells;
    for (int column = 0; column < RecordColumns::Count; ++column)
        cells.insert(QLatin1String(kColumnNames[column]), RecordCells::Text(row, column));
    return cells;
}

namespace {

ServiceResult PageJson(
    BrowserService &service, const VisibleRows &visible, const Paging &paging, QJsonArray *page)
{
    const int count = visible.rows.size();
    GridRowStore::Order order;
    if (paging.column >= 0 && count > 1) {
        const bool noCase
            = RecordColumns::Of(paging.column).sortRule == RecordColumns::SortRule::TextNoCase;
        order = GridRowSort::SortedOrder(visible.rows, 0, count - 1, paging.column,
            noCase ? GridRowSort::Comparison::TextNoCase : GridRowSort::Comparison::Generic,
            paging.descending);
    }
    std::vector<QByteArrayView> rows;
    const int end = int(std::min<qint64>(count, qint64(paging.offset) + paging.limit));
    for (int i = paging.offset; i < end; ++i)
        rows.push_back(visible.rows.row(order.empty() ? i : order[size_t(i)]));
    return PageRowsJson(service, rows, page);
}

QJsonObject TotalsJson(const SearchTotals &totals)
{
    return QJsonObject { { QStringLiteral("count"), totals.recordCount },
        { QStringLiteral("duration"), totals.durationText() },
        { QStringLiteral("size"), totals.sizeText() },
        { QStringLiteral("weightedSize"), double(totals.totalWeightedSize) } };
}

} // namespace

HttpResponse SearchRoute(BrowserService &service, const HttpRequest &request)
{
    HttpResponse refusal;
    const std::optional<SessionIdentity> identity = service.signedIn(request, &refusal);
    if (!identity)
        return refusal;
    QList<QPair<QString, QString>> criteria = request.query;
    Paging paging;
    QString error = TakePaging(&criteria, &paging);
    VisibleRows visible;
    bool incomplete = false;
    SearchRequest search;
    for (const QString &root : service.setup().roots) {
        if (error.isEmpty())
            error = service.setup().makeSearchRequest(criteria, root, &search);
        if (!error.isEmpty())
            return ErrorAnswer(400, error);
        SearchObserver observer;
        observer.stopRequested = service.setup().stopping;
        const SearchResult found
            = WaitForSearch(*StartSearch(search, service.setup().index), observer);
        if (observer.stopRequested && observer.stopRequested())
            return ErrorAnswer(503, QStringLiteral("the service is stopping"));
        incomplete = incomplete || found.incomplete();
        AddVisibleRows(found, identity->account, &visible);
    }
    ServiceResult result;
    service.withLogin([&](ServiceLogin &login) {
        result = login.audit().append(AuditAction::Search, identity->account.name, request.peer,
            SearchAuditDetail(search.criteria, visible.totals.recordCount));
    });
    QJsonArray page;
    if (result.ok())
        result = PageJson(service, visible, paging, &page);
    if (!result.ok())
        return StoreFailureAnswer(result);
    return JsonAnswer(200,
        QJsonObject { { QStringLiteral("rows"), page },
            { QStringLiteral("totals"), TotalsJson(visible.totals) },
            { QStringLiteral("complete"), !incomplete } });
}

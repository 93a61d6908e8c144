/*
 * Answers an administrator's request for the newest audit rows as JSON. The session is checked
 * before the query is read, so others learn nothing about which filters are valid. The query
 * becomes a filter and a row count, the rows are gathered on the store's thread, and the answer is
 * built once that job has returned.
 */
#include "serve/auditroute.h"

#include "serve/administratorsession.h"
#include "serve/audittrail.h"
#include "serve/browserservice.h"
#include "serve/serviceanswer.h"

#include <QJsonArray>

namespace {

constexpr int kDefaultRows = 500;
constexpr int kMostRows = 5000;

// The filter and count the query asks for; returns why it cannot be read, or "".
QString ReadAuditQuery(const HttpRequest &request, AuditFilter *filter, int *count)
{
    *count = kDefaultRows;
    // A parameter given twice takes its last value, and the first one that cannot be read ends the
    // loop with its message.
    for (const auto &[name, value] : request.query) {
        bool ok = true;
        if (name == QLatin1String("since"))
            ok = (filter->sinceMs = ParseAuditTime(value)).has_value();
        else if (name == QLatin1String("user"))
            filter->account = value;
        else if (name == QLatin1String("limit")) {
            *count = value.toInt(&ok);
            ok = ok && *count >= 1 && *count <= kMostRows;
        } else
            return QStringLiteral("the audit trail has no filter '%1'").arg(name);
        if (!ok)
            return QStringLiteral("%1 cannot be '%2' (since: YYYY-MM-DD[ HH:MM[:SS]], limit: 1 to"
                                  " %3)")
                .arg(name, value, QString::number(kMostRows));
    }
    return {};
}

QJsonObject EntryJson(const AuditEntry &entry)
{
    QJsonObject row { { QStringLiteral("time"), AuditTimeText(entry.timeMs) },
        { QStringLiteral("account"), entry.account }, { QStringLiteral("peer"), entry.peer },
        { QStringLiteral("action"), entry.action }, { QStringLiteral("detail"), entry.detail } };
    // Rows without a recording leave the key out instead of sending null. A JSON number is a
    // double, which is exact for ids up to 2^53.
    if (entry.recordingId)
        row.insert(QStringLiteral("recording"), double(*entry.recordingId));
    return row;
}

} // namespace

HttpResponse AuditRoute(BrowserService &service, const HttpRequest &request)
{
    HttpResponse refusal;
    if (!SignedInAdministrator(service, request, &refusal))
        return refusal;
    AuditFilter filter;
    int count = 0;
    const QString problem = ReadAuditQuery(request, &filter, &count);
    if (!problem.isEmpty())
        return ErrorAnswer(400, problem);
    QJsonArray rows;
    ServiceResult result;
    // One row past the count tells whether older rows were left out.
    service.withLogin([&](ServiceLogin &login) {
        result = login.audit().readNewest(
            filter, count + 1, [&rows](const AuditEntry &entry) { rows.append(EntryJson(entry)); });
    });
    if (!result.ok())
        return StoreFailureAnswer(result);
    // With limit=500 the store is asked for 501 rows. If all 501 come, more is true and the last
    // one, the oldest, is dropped; with 500 or fewer nothing is cut.
    const bool more = rows.size() > count;
    if (more)
        rows.removeLast();
    return JsonAnswer(
        200, QJsonObject { { QStringLiteral("rows"), rows }, { QStringLiteral("more"), more } });
}

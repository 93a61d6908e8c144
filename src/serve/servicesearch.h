#pragma once

#include "search/searchrunner.h"
#include "serve/audittrail.h"
#include "serve/httpexchange.h"
#include "serve/visiblerows.h"

#include <QList>
#include <QPair>

#include <cstdint>
#include <memory>

class BrowserService;
struct SearchPaging;
struct SessionIdentity;

/// A search as the search and export routes run it: under every root of the service, the rows
/// the session's account may see.
struct ServiceSearch {
    std::shared_ptr<VisibleRows> visible;
    SearchRequest request; // of the first root: the criteria and the language
    bool searched = false; // run now, not the session's last search taken again
    std::uint64_t indexMark = 0; // the index's change mark it was searched at
};

/// Runs the search of criteria, or takes the session's last search when it was of the same
/// criteria and the index has not changed since (an SQLite index is refreshed first, as the
/// search refreshes it). False when it cannot be run; *refusal then holds the answer.
bool RunServiceSearch(BrowserService &service, const HttpRequest &request,
    const SessionIdentity &identity, const QList<QPair<QString, QString>> &criteria,
    ServiceSearch *search, HttpResponse *refusal);

/// Writes the audit row of action for search: its criteria once and the count of every root's
/// rows the account saw. False with *refusal the store's failure.
bool AuditServiceSearch(BrowserService &service, const HttpRequest &request,
    const SessionIdentity &identity, AuditAction action, const ServiceSearch &search,
    HttpResponse *refusal);

/// The search a route is asked for, in the order every such route checks it: the session, then
/// the paging parameters (only the order when pages is false), then the search itself. False
/// when any fails; *refusal then holds the answer.
bool RunRouteSearch(BrowserService &service, const HttpRequest &request, bool pages,
    SessionIdentity *identity, SearchPaging *paging, ServiceSearch *search, HttpResponse *refusal);

/*
 * Runs the searches behind the service's routes. RunRouteSearch checks the session and reads the
 * paging parameters, then RunServiceSearch builds one request per root and either takes rows from
 * the cache or searches the roots in turn into one VisibleRows. Cached rows are looked up by
 * session, by a key of criteria and rights, and by the index's change mark. AuditServiceSearch
 * reads the rows of a finished search, so it may follow only a run that returned true. A function
 * that returns false has put its answer in *refusal.
 */
#include "serve/servicesearch.h"

#include "index/indexconnections.h"
#include "index/searchstart.h"
#include "serve/browserservice.h"
#include "serve/searchpaging.h"
#include "serve/serviceanswer.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

// The session as the cache knows it: the hash of its token, which only the browser holds.
QString CacheSession(const HttpRequest &request)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(SessionTokenOf(request).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

// The criteria in a stable order with the rights they were searched under.
QString CacheKey(QList<QPair<QString, QString>> criteria, const Account &account)
{
    // By name only: of a repeated criterion the last value holds, so its values keep their order.
    std::stable_sort(criteria.begin(), criteria.end(),
        [](const auto &left, const auto &right) { return left.first < right.first; });
    // The rights are part of the key, so that an account whose channels or role change during a
    // session does not get rows chosen under its old rights. For an account anna with channels 01
    // and 02 and a criterion a=1, the parts are "anna", "", "01,02" and "a=1".
    QStringList parts = { account.name, account.administrator ? QStringLiteral("*") : QString(),
        account.channels.join(u',') };
    for (const auto &[name, value] : criteria)
        parts += name + u'=' + value;
    // Joined by a NUL character, so that a comma or an equals sign inside a value does not read as
    // the start of another part.
    return parts.join(QChar(0));
}

// Brings the index up to date as the search would, so that a cached search made before a
// change is seen to be stale; the index's change mark after it.
std::uint64_t FreshGeneration(BrowserService &service)
{
    const std::optional<IndexUse> &use = service.setup().index;
    if (!use || !use->shared)
        return 0;
    // An index marked unusable is not refreshed, but its change mark is still read below.
    if (use->refresh && use->unusable.isEmpty()) {
        const std::atomic<bool> stop { false }; // each refresh's waits are bounded
        for (const QString &root : service.setup().roots)
            use->shared->refresh(root, stop);
    }
    // Read after the refreshes, so that the mark counts what they changed. Read before them, it
    // would let rows from before the change pass as current.
    return use->shared->changeMark();
}

bool Search(BrowserService &service, const SessionIdentity &identity,
    const QList<SearchRequest> &requests, VisibleRows *visible, HttpResponse *refusal)
{
    for (const SearchRequest &request : requests) {
        SearchObserver observer;
        observer.stopRequested = service.setup().stopping;
        const SearchResult found
            = WaitForSearch(*StartSearch(request, service.setup().index), observer);
        // Asked once more after the wait, because a search that was told to stop may have ended
        // with only part of its rows. Returning here keeps such rows out of the answer and out of
        // the cache.
        if (observer.stopRequested && observer.stopRequested()) {
            *refusal = ErrorAnswer(503, QStringLiteral("the service is stopping"));
            return false;
        }
        visible->add(found, identity.account);
    }
    return true;
}

} // namespace

bool RunServiceSearch(BrowserService &service, const HttpRequest &request,
    const SessionIdentity &identity, const QList<QPair<QString, QString>> &criteria,
    ServiceSearch *search, HttpResponse *refusal)
{
    QList<SearchRequest> requests;
    // Every root's request is made before any search starts, so criteria that one root refuses
    // cost no search at all.
    for (const QString &root : service.setup().roots) {
        SearchRequest rootRequest;
        const QString error = service.setup().makeSearchRequest(criteria, root, &rootRequest);
        if (!error.isEmpty()) {
            *refusal = ErrorAnswer(400, error);
            return false;
        }
        requests.append(rootRequest);
    }
    // value(0) gives a default request when the service has no roots, where first() would need a
    // non-empty list.
    search->request = requests.value(0);
    // Taken before the search and kept with its rows. If the index changes while the search runs,
    // the rows stay under the older mark, and the next request searches again.
    const std::uint64_t generation = FreshGeneration(service);
    search->indexMark = generation;
    const QString session = CacheSession(request);
    const QString key = CacheKey(criteria, identity.account);
    search->visible = service.searchCache().find(session, key, generation);
    if (search->visible)
        return true;
    // Filled through a pointer of its own and handed to the cache only when complete, since
    // VisibleRows::add takes no lock. When the search fails, search->visible stays null.
    auto visible = std::make_shared<VisibleRows>();
    if (!Search(service, identity, requests, visible.get(), refusal))
        return false;
    search->visible = visible;
    search->searched = true;
    service.searchCache().keep(session, key, generation, visible);
    return true;
}

bool AuditServiceSearch(BrowserService &service, const HttpRequest &request,
    const SessionIdentity &identity, AuditAction action, const ServiceSearch &search,
    HttpResponse *refusal)
{
    ServiceResult result;
    const QString detail
        = SearchAuditDetail(search.request.criteria, search.visible->totals().recordCount);
    // result is read straight after this call, so withLogin must have run the job by the time it
    // returns.
    service.withLogin([&](ServiceLogin &login) {
        result = login.audit().append(action, identity.account.name, request.peer, detail);
    });
    if (!result.ok())
        *refusal = StoreFailureAnswer(result);
    return result.ok();
}

bool RunRouteSearch(BrowserService &service, const HttpRequest &request, bool pages,
    SessionIdentity *identity, SearchPaging *paging, ServiceSearch *search, HttpResponse *refusal)
{
    const std::optional<SessionIdentity> signedIn = service.signedIn(request, refusal);
    if (!signedIn)
        return false;
    *identity = *signedIn;
    // A copy, because TakeSearchPaging is given the list to change. What remains becomes part of
    // the cache key, so a paging parameter left in it would make each page a search of its own.
    QList<QPair<QString, QString>> criteria = request.query;
    const QString error = TakeSearchPaging(&criteria, pages, paging);
    if (!error.isEmpty()) {
        *refusal = ErrorAnswer(400, error);
        return false;
    }
    return RunServiceSearch(service, request, *identity, criteria, search, refusal);
}

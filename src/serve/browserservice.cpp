/*
 * Routes each HTTP request to the function that answers it and owns what those functions share:
 * the login store, the caches and the connections to the index. The store's database is opened,
 * used and closed on a single thread, and request threads hand it jobs and wait for them. open()
 * must succeed before requests are answered, because the helpers use the login and database
 * without testing for them. A repeated job on the same thread ends expired sessions. Security
 * headers are added in one place after routing, so routes need not set them.
 */
#include "serve/browserservice.h"

#include "index/indexconnections.h"
#include "index/indexdatabase.h"
#include "serve/audioroute.h"
#include "serve/auditroute.h"
#include "serve/exportroute.h"
#include "serve/pageroute.h"
#include "serve/recordingroute.h"
#include "serve/searchroute.h"
#include "serve/serviceanswer.h"
#include "serve/serviceschema.h"
#include "serve/sessionroute.h"
#include "serve/userroutes.h"

#include <algorithm>
#include <cstdio>

namespace {

// Headers past this are refused; the HTTP library bounds each line on its own.
constexpr qsizetype kMostHeaderBytes = 16 * 1024;

struct Route {
    const char *method;
    const char *path;
    HttpResponse (*answer)(BrowserService &, const HttpRequest &);
};

// Searched from the top, and the first entry that fits both path and method answers. A path open
// to two methods needs an entry for each, as the audio has for GET and HEAD.
const Route kRoutes[] = {
    { "GET", "/", PageRoute },
    { "GET", "/login", PageRoute },
    { "GET", "/assets/*", AssetRoute },
    { "GET", "/api/texts", TextsRoute },
    { "POST", "/api/login", LogInRoute },
    { "POST", "/api/logout", LogOutRoute },
    { "GET", "/api/me", WhoAmIRoute },
    { "GET", "/api/search", SearchRoute },
    { "GET", "/api/recordings/*", RecordingRoute },
    { "GET", "/api/recordings/*/waveform", WaveformRoute },
    { "GET", "/api/export", ExportRoute },
    { "GET", "/api/recordings/*/audio", AudioRoute },
    { "HEAD", "/api/recordings/*/audio", AudioRoute },
    { "GET", "/api/users", ListUsersRoute },
    { "POST", "/api/users", AddUserRoute },
    { "POST", "/api/users/*/password", SetPasswordRoute },
    { "DELETE", "/api/users/*", RemoveUserRoute },
    { "GET", "/api/audit", AuditRoute },
};

// Whether the path has the pattern's parts, "*" standing for any one non-empty part.
bool PathMatches(const char *pattern, const QByteArray &path)
{
    const QList<QByteArray> want = QByteArray(pattern).split('/');
    const QList<QByteArray> parts = path.split('/');
    if (want.size() != parts.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i] == "*" ? parts[i].isEmpty() : want[i] != parts[i])
            return false;
    }
    return true;
}

// Expired sessions are ended this often (or each idle timeout, when shorter), and at the start.
constexpr std::chrono::milliseconds kLongestSweepPeriod = std::chrono::minutes(5);

std::chrono::milliseconds SweepPeriod(const SessionLimits &limits)
{
    // An idle limit of 90 seconds sweeps every 90 seconds, and one of 30 minutes every 5. The
    // lower bound of one second keeps a tiny or zero limit from making the sweep run without
    // pause.
    const qint64 shortest = std::min(limits.idleMs, limits.lifetimeMs);
    return std::clamp(
        std::chrono::milliseconds(shortest), std::chrono::milliseconds(1000), kLongestSweepPeriod);
}

bool ChangesState(const QByteArray &method)
{
    // Names the methods that only read, so an unfamiliar method counts as changing state and must
    // pass the origin check.
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

} // namespace

BrowserService::BrowserService(const BrowserServiceSetup &setup)
    : m_setup(setup)
{
    // Every search reads through the same few connections, opened once.
    if (m_setup.index && !m_setup.index->shared)
        m_setup.index->shared
            = std::make_shared<IndexConnections>(m_setup.index->location, m_setup.index->refresh);
}

BrowserService::~BrowserService()
{
    // Comes before the job below, because the sweep uses m_login, which that job destroys.
    m_store.repeat({}, {});
    // The connection ends on the thread that opened it.
    m_store.run([this] {
        // The login was built on the database, so it goes first.
        m_login.reset();
        m_db.reset();
    });
}

ServiceResult BrowserService::open()
{
    ServiceResult result;
    // The database is created inside the job so that its connection belongs to the store's thread.
    // The login is made only if the store opened.
    m_store.run([this, &result] {
        m_db = std::make_unique<IndexDatabase>(m_setup.database);
        bool present = false;
        result = OpenServiceDatabase(*m_db, true, &present);
        if (result.ok())
            m_login = std::make_unique<ServiceLogin>(*m_db, SystemClock(), m_setup.sessions);
    });
    // Returning here keeps the sweep from being scheduled without a login to work on.
    if (!result.ok())
        return result;
    m_store.run([this] { endExpiredSessions(); });
    m_store.repeat(SweepPeriod(m_setup.sessions), [this] { endExpiredSessions(); });
    m_audioCache = std::make_unique<AudioCache>(m_setup.audioCache);
    const QString cacheError = m_audioCache->open();
    // When only the cache fails, the store stays open and the sweep scheduled until the destructor
    // ends them.
    return cacheError.isEmpty() ? result
                                : ServiceResult::failure(ServiceResult::Failed, cacheError);
}

// On the store's thread; a failure is only told, as the next sweep tries again.
void BrowserService::endExpiredSessions()
{
    const ServiceResult result = m_login->sessions().endExpired();
    if (!result.ok())
        std::fprintf(stderr, "melkrado serve: %s\n", result.message.toLocal8Bit().constData());
}

void BrowserService::withLogin(const std::function<void(ServiceLogin &)> &job)
{
    // The job may capture the caller's locals by reference, since this returns only after it has
    // run.
    m_store.run([this, &job] { job(*m_login); });
}

void BrowserService::withDatabase(const std::function<void(IndexDatabase &)> &job)
{
    m_store.run([this, &job] { job(*m_db); });
}

void BrowserService::withIndexReader(const std::function<void(IndexDatabase &)> &job)
{
    const std::optional<IndexUse> &use = m_setup.index;
    bool ran = false;
    if (use && use->shared && use->unusable.isEmpty()) {
        const std::atomic<bool> stop { false }; // a reader's statements are bounded
        use->shared->read(
            [&](IndexDatabase &db) {
                // Set before the job runs: it records that a connection was obtained, so the job
                // is not run a second time on the store's thread.
                ran = true;
                job(db);
                return IndexResult();
            },
            stop);
    }
    if (!ran) // no index searched, or a reader that cannot be opened
        withDatabase(job);
}

std::optional<SessionIdentity> BrowserService::signedIn(
    const HttpRequest &request, HttpResponse *refusal)
{
    std::optional<SessionIdentity> identity;
    ServiceResult result;
    const QString token = SessionTokenOf(request);
    // Without a token the store is not asked at all; identity stays empty and the answer is 401.
    if (!token.isEmpty())
        withLogin([&](ServiceLogin &login) { result = login.identify(token, &identity); });
    if (!result.ok()) {
        *refusal = StoreFailureAnswer(result);
        // Callers test only the returned identity, so a store failure must leave it empty even if
        // something had been filled in.
        identity.reset();
    } else if (!identity) {
        *refusal = ErrorAnswer(401, QStringLiteral("no session: log in first"));
    }
    return identity;
}

HttpResponse BrowserService::refusal(int status)
{
    HttpResponse response = ErrorAnswer(status,
        status == 413       ? QStringLiteral("the request's body is too large")
            : status == 404 ? QStringLiteral("no such resource")
            : status >= 500 ? QStringLiteral("the service failed to answer")
                            : QStringLiteral("the request is not well formed"));
    // These answers do not pass through answer(), so the headers are added here as well.
    AddSecurityHeaders(&response);
    return response;
}

HttpResponse BrowserService::answer(const HttpRequest &request)
{
    HttpResponse response = route(request);
    AddSecurityHeaders(&response);
    return response;
}

HttpResponse BrowserService::route(const HttpRequest &request)
{
    if (request.headerBytes > kMostHeaderBytes)
        return ErrorAnswer(431, QStringLiteral("the request's headers are too large"));
    // Checked before the table is searched, so a POST from a foreign origin gets 403 even where
    // the path does not exist.
    if (ChangesState(request.method) && !originAllowed(request))
        return ErrorAnswer(403, QStringLiteral("the request does not come from this service"));
    // Tells a wrong method from an unknown path: DELETE on "/api/audit" gets 405, while
    // "/api/nothing" gets 404.
    bool pathKnown = false;
    for (const Route &route : kRoutes) {
        if (!PathMatches(route.path, request.path))
            continue;
        pathKnown = true;
        if (request.method == route.method)
            return route.answer(*this, request);
    }
    if (pathKnown)
        return ErrorAnswer(405, QStringLiteral("the resource does not take that method"));
    return ErrorAnswer(404, QStringLiteral("no such resource"));
}

bool BrowserService::originAllowed(const HttpRequest &request) const
{
    const QString origin = QString::fromLatin1(request.header("origin"));
    // A state-changing request must name its origin; a client that sends no such header is refused
    // too.
    if (origin.isEmpty())
        return false;
    if (m_setup.origins.contains(origin))
        return true;
    const QString scheme = m_setup.secure ? QStringLiteral("https://") : QStringLiteral("http://");
    return m_setup.originFromHost && origin == scheme + QString::fromLatin1(request.header("host"));
}

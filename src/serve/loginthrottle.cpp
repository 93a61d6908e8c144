/*
 * Keeps one database row for each scope and subject with the number of failures and the time of
 * the last one, and works out the remaining wait from it on each call. Nothing is cached in the
 * object, and an expired row is not deleted but ignored by waitLeft and restarted by
 * recordFailure.
 */
#include "serve/loginthrottle.h"

#include "index/indexdatabase.h"
#include "serve/servicequery.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

QString ScopeName(LoginThrottle::Scope scope)
{
    // These words are stored in the scope column; changing one would leave the counts kept under
    // it unread.
    return scope == LoginThrottle::Scope::Name ? QStringLiteral("account") : QStringLiteral("peer");
}

} // namespace

qint64 ThrottleRule::delayAfter(int failures)
{
    if (failures <= kFreeFailures)
        return 0;
    // The 4th failure has 0 doublings and waits 1000 ms, the 5th 2000 ms, the 12th 256000 ms; the
    // 13th would wait 512000 ms and is held at 300000. The bound of 30 keeps the shift within 64
    // bits however high the count.
    const int doublings = std::min(failures - kFreeFailures - 1, 30);
    return std::min(kFirstDelayMs << doublings, kLongestDelayMs);
}

LoginThrottle::LoginThrottle(IndexDatabase &db, ServiceClock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

ServiceResult LoginThrottle::waitLeft(Scope scope, const QString &subject, qint64 *waitMs)
{
    *waitMs = 0;
    QSqlQuery q = m_db.query();
    const ServiceResult result = RunStatement(m_db, &q, QStringLiteral("read the failed logins"),
        QStringLiteral("SELECT failures, last_ms FROM login_failures WHERE scope = ?"
                       " AND subject = ?"),
        { ScopeName(scope), subject });
    // A failed read also leaves *waitMs at 0, so the result must be checked before the wait is
    // believed.
    if (!result.ok() || !q.next())
        return result;
    const qint64 now = m_clock();
    const qint64 last = q.value(1).toLongLong();
    // At exactly kForgetMs the count no longer holds, which matches the <= in recordFailure. With
    // 4 failures, the last 400 ms ago, 600 ms are left.
    if (now - last < ThrottleRule::kForgetMs)
        *waitMs = std::max<qint64>(0, last + ThrottleRule::delayAfter(q.value(0).toInt()) - now);
    return result;
}

ServiceResult LoginThrottle::recordFailure(Scope scope, const QString &subject)
{
    // Used twice: as the new last_ms and, less kForgetMs, as the limit at or before which an old
    // count restarts at 1.
    const qint64 now = m_clock();
    // One statement, so two failures at once both count.
    return RunStatement(m_db, QStringLiteral("count the failed login"),
        QStringLiteral("INSERT INTO login_failures (scope, subject, failures, last_ms)"
                       " VALUES (?, ?, 1, ?) ON CONFLICT (scope, subject) DO UPDATE SET"
                       " failures = CASE WHEN login_failures.last_ms <= ? THEN 1"
                       " ELSE login_failures.failures + 1 END, last_ms = excluded.last_ms"),
        { ScopeName(scope), subject, now, now - ThrottleRule::kForgetMs });
}

ServiceResult LoginThrottle::clear(Scope scope, const QString &subject)
{
    return RunStatement(m_db, QStringLiteral("clear the failed logins"),
        QStringLiteral("DELETE FROM login_failures WHERE scope = ? AND subject = ?"),
        { ScopeName(scope), subject });
}

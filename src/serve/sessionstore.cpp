/*
 * Keeps sessions as table rows found by the hash of their token, with times in milliseconds from
 * the clock it was given. open inserts a row, resume reads it, tests both limits and now and then
 * moves used_ms forward, and the functions that end sessions delete rows. The token itself goes
 * only to the caller of open, so it cannot be read back from the table.
 */
#include "serve/sessionstore.h"

#include <algorithm>

#include "index/indexdatabase.h"
#include "serve/servicequery.h"
#include "serve/sessiontoken.h"

#include <QSqlQuery>

SessionStore::SessionStore(IndexDatabase &db, ServiceClock clock, SessionLimits limits)
    : m_db(db)
    , m_clock(std::move(clock))
    , m_limits(limits)
{
}

ServiceResult SessionStore::open(qint64 accountId, const QString &peer, QString *token)
{
    // Stays empty unless the row was stored, so a caller cannot hand out a token that finds no
    // session.
    token->clear();
    const QString made = NewSessionToken();
    if (made.isEmpty())
        return ServiceResult::failure(
            ServiceResult::Failed, QStringLiteral("the random source could not start"));
    const qint64 now = m_clock();
    const ServiceResult result = RunStatement(m_db, QStringLiteral("open the session"),
        QStringLiteral("INSERT INTO sessions (token_hash, account_id, created_ms, used_ms, peer)"
                       " VALUES (?, ?, ?, ?, ?)"),
        { SessionTokenHash(made), accountId, now, now, peer });
    if (result.ok())
        *token = made;
    return result;
}

bool SessionStore::expired(const Session &session, qint64 now) const
{
    // Both limits are inclusive: with the default idle limit, a session unused for 1,800,000 ms
    // still lives and one millisecond more ends it. endExpired states the same test in SQL, so the
    // two must change together.
    return now - session.usedMs > m_limits.idleMs || now - session.createdMs > m_limits.lifetimeMs;
}

ServiceResult SessionStore::resume(const QString &token, std::optional<Session> *session)
{
    session->reset();
    const QByteArray hash = SessionTokenHash(token);
    // A malformed token is no store failure: the result is that of an unknown token, and no query
    // is made.
    if (hash.isEmpty())
        return {};
    QSqlQuery q = m_db.query();
    ServiceResult result = RunStatement(m_db, &q, QStringLiteral("read the session"),
        QStringLiteral("SELECT account_id, created_ms, used_ms, peer FROM sessions"
                       " WHERE token_hash = ?"),
        { hash });
    if (!result.ok() || !q.next())
        return result;
    const Session found { q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
        q.value(3).toString() };
    // Closes the read before the statements below write to the same table on this connection.
    q.finish();
    const qint64 now = m_clock();
    // *session was reset above, so the caller sees no session whether or not the delete succeeds.
    if (expired(found, now))
        return end(token);
    // Marked used at most once a minute (a thirtieth of a shorter idle limit): every request
    // of a page would otherwise be a write, each waiting on the index's writer.
    const qint64 markEveryMs = std::min<qint64>(60'000, m_limits.idleMs / 30);
    // The default idle limit gives min(60,000, 1,800,000 / 30) = 60,000 ms, and one of ten minutes
    // gives 20,000. used_ms can lag the last request by just under that, so an idle session may
    // end that much early.
    if (now - found.usedMs >= markEveryMs) {
        result = RunStatement(m_db, QStringLiteral("mark the session used"),
            QStringLiteral("UPDATE sessions SET used_ms = ? WHERE token_hash = ?"), { now, hash });
    }
    // found still holds used_ms as it was read, before this request. If the mark could not be
    // written, no session is given.
    if (result.ok())
        *session = found;
    return result;
}

ServiceResult SessionStore::end(const QString &token, qint64 *accountId)
{
    if (accountId)
        *accountId = 0;
    const QByteArray hash = SessionTokenHash(token);
    if (hash.isEmpty())
        return {};
    QSqlQuery q = m_db.query();
    ServiceResult result = RunStatement(m_db, &q, QStringLiteral("read the session"),
        QStringLiteral("SELECT account_id FROM sessions WHERE token_hash = ?"), { hash });
    // With no matching row *accountId keeps its 0, and the delete below removes nothing.
    if (result.ok() && q.next() && accountId)
        *accountId = q.value(0).toLongLong();
    q.finish();
    if (result.ok())
        result = RunStatement(m_db, QStringLiteral("end the session"),
            QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"), { hash });
    return result;
}

ServiceResult SessionStore::endAll(qint64 accountId)
{
    return RunStatement(m_db, QStringLiteral("end the sessions"),
        QStringLiteral("DELETE FROM sessions WHERE account_id = ?"), { accountId });
}

ServiceResult SessionStore::endExpired()
{
    const qint64 now = m_clock();
    return RunStatement(m_db, QStringLiteral("end the expired sessions"),
        QStringLiteral("DELETE FROM sessions WHERE used_ms < ? OR created_ms < ?"),
        { now - m_limits.idleMs, now - m_limits.lifetimeMs });
}

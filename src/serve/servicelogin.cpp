/*
 * Carries a login, a request's session and a logout through the account, session, throttle and
 * audit stores, which share one database and clock. Each step runs only while the result is still
 * ok, so the first store failure is what the caller gets. An ok result does not mean a login was
 * granted: that is told by the outcome's code.
 */
#include "serve/servicelogin.h"

#include <algorithm>

ServiceLogin::ServiceLogin(IndexDatabase &db, ServiceClock clock, SessionLimits limits)
    : m_accounts(db, clock)
    , m_sessions(db, clock, limits)
    , m_throttle(db, clock)
    , m_audit(db, clock)
{
}

ServiceResult ServiceLogin::logIn(
    const QString &name, const QString &password, const QString &peer, LoginOutcome *outcome)
{
    *outcome = {};
    qint64 waitMs = 0;
    ServiceResult result = throttled(name, peer, &waitMs);
    // A throttled attempt ends before the password is checked and is not recorded as another
    // failure.
    if (result.ok() && waitMs > 0) {
        outcome->code = LoginOutcome::Throttled;
        outcome->retryAfterMs = waitMs;
        // The wait is rounded up to whole seconds: 1001 ms is written as 2 s, and 1 ms as 1 s.
        return m_audit.append(AuditAction::LoginFailed, name, peer,
            QStringLiteral("throttled for %1 s").arg((waitMs + 999) / 1000));
    }
    std::optional<Account> account;
    if (result.ok())
        result = m_accounts.checkPassword(name, password, &account);
    if (!result.ok())
        return result;
    // The code is still Refused from the reset at the top, so refuse only has to count the failure
    // and write the audit row.
    if (!account)
        return refuse(name, peer);
    // Only the name's failures are cleared. Those of the peer stay, so logging in to one account
    // does not wipe out failures against others.
    result = m_throttle.clear(LoginThrottle::Scope::Name, name);
    if (result.ok())
        result = m_sessions.open(account->id, peer, &outcome->token);
    if (result.ok())
        result = m_audit.append(AuditAction::Login, name, peer);
    if (!result.ok())
        return result;
    // Granted is set last, after the audit row is written. The token may be filled earlier, so
    // callers go by the result and the code.
    outcome->code = LoginOutcome::Granted;
    outcome->account = *account;
    return result;
}

ServiceResult ServiceLogin::throttled(const QString &name, const QString &peer, qint64 *waitMs)
{
    qint64 byName = 0;
    qint64 byPeer = 0;
    ServiceResult result = m_throttle.waitLeft(LoginThrottle::Scope::Name, name, &byName);
    if (result.ok())
        result = m_throttle.waitLeft(LoginThrottle::Scope::Peer, peer, &byPeer);
    *waitMs = std::max(byName, byPeer);
    return result;
}

ServiceResult ServiceLogin::refuse(const QString &name, const QString &peer)
{
    ServiceResult result = m_throttle.recordFailure(LoginThrottle::Scope::Name, name);
    if (result.ok())
        result = m_throttle.recordFailure(LoginThrottle::Scope::Peer, peer);
    if (result.ok())
        result = m_audit.append(AuditAction::LoginFailed, name, peer);
    return result;
}

ServiceResult ServiceLogin::identify(const QString &token, std::optional<SessionIdentity> *identity)
{
    identity->reset();
    std::optional<Session> session;
    ServiceResult result = m_sessions.resume(token, &session);
    std::optional<Account> account;
    // Reading the account on each call lets a changed role or channel list take effect without a
    // new login.
    if (result.ok() && session)
        result = m_accounts.findById(session->accountId, &account);
    if (result.ok() && account)
        *identity = SessionIdentity { *account, *session };
    return result;
}

ServiceResult ServiceLogin::logOut(const QString &token, const QString &peer, bool everywhere)
{
    qint64 accountId = 0;
    ServiceResult result = m_sessions.end(token, &accountId);
    // The account is known only from the session just ended, so end has to come before endAll. An
    // id of 0 means there was no session: the rest is skipped and the result stays ok.
    if (result.ok() && accountId != 0 && everywhere)
        result = m_sessions.endAll(accountId);
    std::optional<Account> account;
    if (result.ok() && accountId != 0)
        result = m_accounts.findById(accountId, &account);
    if (result.ok() && account)
        result = m_audit.append(AuditAction::Logout, account->name, peer,
            everywhere ? QStringLiteral("every session") : QString());
    return result;
}

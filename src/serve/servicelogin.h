#pragma once

#include "serve/account.h"
#include "serve/accountstore.h"
#include "serve/audittrail.h"
#include "serve/loginthrottle.h"
#include "serve/sessionstore.h"

/// What a login came to. Refused stands alike for an unknown name and a wrong password.
struct LoginOutcome {
    enum Code { Granted, Refused, Throttled };
    Code code = Refused;
    Account account; // when granted
    QString token; // when granted: the session's, for the cookie
    qint64 retryAfterMs = 0; // when throttled
};

/// A session as a request presents it: the account it belongs to, read afresh.
struct SessionIdentity {
    Account account;
    Session session;
};

/// Logins and logouts: the throttle, the password check, the session and the audit row of each,
/// as the service's routes call them. Used on the thread that opened db.
class ServiceLogin {
public:
    ServiceLogin(IndexDatabase &db, ServiceClock clock = SystemClock(), SessionLimits limits = {});

    [[nodiscard]] ServiceResult logIn(
        const QString &name, const QString &password, const QString &peer, LoginOutcome *outcome);
    /// The account of a live session (refreshing it), or nothing for an unknown or expired
    /// token, or for an account removed since.
    [[nodiscard]] ServiceResult identify(
        const QString &token, std::optional<SessionIdentity> *identity);
    /// Ends the token's session, or with everywhere every session of its account; writes the
    /// logout to the trail when there was a session.
    [[nodiscard]] ServiceResult logOut(const QString &token, const QString &peer, bool everywhere);

    AccountStore &accounts() { return m_accounts; }
    SessionStore &sessions() { return m_sessions; }
    AuditTrail &audit() { return m_audit; }

private:
    ServiceResult throttled(const QString &name, const QString &peer, qint64 *waitMs);
    ServiceResult refuse(const QString &name, const QString &peer);

    AccountStore m_accounts;
    SessionStore m_sessions;
    LoginThrottle m_throttle;
    AuditTrail m_audit;
};

#pragma once

#include "serve/serviceclock.h"
#include "serve/serviceresult.h"

#include <optional>

class IndexDatabase;

/// How long a session lasts: it ends after idleMs without a request, and lifetimeMs after the
/// login whatever its use.
struct SessionLimits {
    qint64 idleMs = 30 * 60 * 1000; // half an hour
    qint64 lifetimeMs = 12 * 60 * 60 * 1000; // a working day
};

/// One live session as the store keeps it.
struct Session {
    qint64 accountId = 0;
    qint64 createdMs = 0;
    qint64 usedMs = 0; // the last request before this one
    QString peer; // the address it was opened from
};

/// The service's sessions (table sessions): each is known by a random token that only the
/// browser holds; the database keeps its hash. Used on the thread that opened db.
class SessionStore {
public:
    SessionStore(IndexDatabase &db, ServiceClock clock = SystemClock(), SessionLimits limits = {});

    /// Opens a session for the account and gives its token (see NewSessionToken).
    [[nodiscard]] ServiceResult open(qint64 accountId, const QString &peer, QString *token);
    /// The live session of token, marked as used now; nothing for an unknown token, and for an
    /// expired one, which is ended.
    [[nodiscard]] ServiceResult resume(const QString &token, std::optional<Session> *session);
    /// Ends the session of token; accountId, when given, gets its account (0 when none was).
    [[nodiscard]] ServiceResult end(const QString &token, qint64 *accountId = nullptr);
    /// Ends every session of the account: a logout everywhere.
    [[nodiscard]] ServiceResult endAll(qint64 accountId);
    /// Ends every expired session; a service may call it now and then to keep the table small.
    [[nodiscard]] ServiceResult endExpired();

private:
    bool expired(const Session &session, qint64 now) const;

    IndexDatabase &m_db;
    ServiceClock m_clock;
    SessionLimits m_limits;
};

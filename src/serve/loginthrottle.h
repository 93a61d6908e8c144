#pragma once

#include "serve/serviceclock.h"
#include "serve/serviceresult.h"

class IndexDatabase;

/// How failed logins slow down, counted apart for each name tried (known or not) and for each
/// peer address. The first kFreeFailures failures in a row cost nothing; after that each login
/// waits 1 second after the last failure, doubled with each further failure, up to 5 minutes.
/// A success clears its name's count; a count is forgotten an hour after its last failure.
/// Kept in the database (table login_failures), so it holds across restarts of the service.
struct ThrottleRule {
    static constexpr int kFreeFailures = 3;
    static constexpr qint64 kFirstDelayMs = 1000;
    static constexpr qint64 kLongestDelayMs = 5 * 60 * 1000;
    static constexpr qint64 kForgetMs = 60 * 60 * 1000;

    /// The wait after the last of failures failures in a row.
    static qint64 delayAfter(int failures);
};

class LoginThrottle {
public:
    enum class Scope { Name, Peer };

    LoginThrottle(IndexDatabase &db, ServiceClock clock = SystemClock());

    /// How long a login for subject must still wait (0: it may be tried now).
    [[nodiscard]] ServiceResult waitLeft(Scope scope, const QString &subject, qint64 *waitMs);
    /// Counts one more failure for subject.
    [[nodiscard]] ServiceResult recordFailure(Scope scope, const QString &subject);
    /// Forgets subject's failures.
    [[nodiscard]] ServiceResult clear(Scope scope, const QString &subject);

private:
    IndexDatabase &m_db;
    ServiceClock m_clock;
};

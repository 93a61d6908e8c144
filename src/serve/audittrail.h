#pragma once

#include "serve/serviceclock.h"
#include "serve/serviceresult.h"

#include <functional>
#include <optional>

class IndexDatabase;
struct SearchCriteria;

/// What an audit row records.
enum class AuditAction {
    Login,
    LoginFailed,
    Logout,
    Search,
    Play,
    Download,
    Export,
    AccountAdded,
    PasswordChanged,
    AccountRemoved,
};

/// The action's name as stored and printed: "login", "login-failed", "logout", "search",
/// "play", "download", "export", "account-added", "password-changed", "account-removed".
QString AuditActionName(AuditAction action);

/// One row of the trail. account is the account the row is about (the name tried, for a failed
/// login); peer the address the request came from ("local" for the tool).
struct AuditEntry {
    qint64 timeMs = 0;
    QString account;
    QString peer;
    QString action;
    std::optional<qint64> recordingId;
    QString detail;
};

/// Which rows to read: from a time on, of one account; unset means every row.
struct AuditFilter {
    std::optional<qint64> sinceMs;
    std::optional<QString> account;
};

/// The service's audit trail (table audit_trail): rows are only ever added. Callers never put a
/// password, a token or a database address in a row.
class AuditTrail {
public:
    AuditTrail(IndexDatabase &db, ServiceClock clock = SystemClock());

    [[nodiscard]] ServiceResult append(AuditAction action, const QString &account,
        const QString &peer, const QString &detail = {},
        std::optional<qint64> recordingId = std::nullopt);
    /// Hands each row that filter lets through to row, oldest first.
    [[nodiscard]] ServiceResult read(
        const AuditFilter &filter, const std::function<void(const AuditEntry &)> &row);
    /// The same for only the newest count rows, newest first.
    [[nodiscard]] ServiceResult readNewest(
        const AuditFilter &filter, int count, const std::function<void(const AuditEntry &)> &row);

private:
    ServiceResult select(const AuditFilter &filter, const QString &order,
        const std::function<void(const AuditEntry &)> &row);

    IndexDatabase &m_db;
    ServiceClock m_clock;
};

/// A local time as the trail is read from: YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS
/// (a space may stand for the T), in milliseconds since 1970; nothing for any other text.
std::optional<qint64> ParseAuditTime(const QString &text);

/// A row's time as the trail is printed: local time in ISO 8601 with its offset, so that a row
/// read elsewhere names the same moment ("2027-01-04T22:30:43+08:00").
QString AuditTimeText(qint64 timeMs);

/// The detail of a search's row: each condition given, then the count of recordings listed,
/// e.g. "channel=02 number=5512 from=2027-01-04 00:00:00 count=12".
QString SearchAuditDetail(const SearchCriteria &criteria, qint64 count);

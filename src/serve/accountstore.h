#pragma once

#include "serve/account.h"
#include "serve/serviceclock.h"
#include "serve/serviceresult.h"

#include <QList>

#include <optional>

class IndexDatabase;

/// Whether a removal may take the last administrator: the tool on the service's own machine may
/// (it can always add one), an administrator over the service may not.
enum class LastAdministrator { MayGo, Stays };

/// The service's accounts in the index database (tables accounts and account_channels, made by
/// PrepareServiceTables). Passwords are kept only as Argon2id records; there is no built-in
/// account. Used on the thread that opened db.
class AccountStore {
public:
    AccountStore(IndexDatabase &db, ServiceClock clock = SystemClock());

    /// Adds an account; refuses a name in use, a bad name or channel, an empty password, and
    /// channels granted to an administrator (who sees them all).
    [[nodiscard]] ServiceResult add(const Account &account, const QString &password);
    /// Replaces the password and ends every session of the account.
    [[nodiscard]] ServiceResult setPassword(const QString &name, const QString &password);
    /// Removes the account, its channels, its sessions and its failed logins; its rows in the
    /// audit trail stay. With LastAdministrator::Stays it refuses to remove the only
    /// administrator.
    [[nodiscard]] ServiceResult remove(
        const QString &name, LastAdministrator last = LastAdministrator::MayGo);
    /// Every account, by name.
    [[nodiscard]] ServiceResult list(QList<Account> *accounts);
    [[nodiscard]] ServiceResult find(const QString &name, std::optional<Account> *account);
    [[nodiscard]] ServiceResult findById(qint64 id, std::optional<Account> *account);
    /// The account when password is its password, else nothing, in the same time whether the
    /// name exists or not: an unknown name is checked against a stand-in record.
    [[nodiscard]] ServiceResult checkPassword(
        const QString &name, const QString &password, std::optional<Account> *account);

private:
    ServiceResult findWhere(
        const QString &condition, const QVariant &value, std::optional<Account> *account);
    ServiceResult readChannels(Account *account);
    ServiceResult insert(const Account &account, const QString &record);
    ServiceResult keepAnAdministrator(const Account &leaving);

    IndexDatabase &m_db;
    ServiceClock m_clock;
};

#pragma once

#include "serve/accountstore.h"
#include "serve/audittrail.h"

/// Who changes the accounts, as the audit trail names them.
struct AccountChanger {
    QString description; // "local user root", "administrator ada"
    QString peer; // "local" for the tool, else the request's address
};

/// The changes of the accounts as the tool and the service make them alike: each change and then
/// its row in the audit trail, about the account changed and naming who changed it. No row holds
/// a password.
class AccountChanges {
public:
    AccountChanges(AccountStore &accounts, AuditTrail &audit, AccountChanger changer);

    [[nodiscard]] ServiceResult add(const Account &account, const QString &password);
    [[nodiscard]] ServiceResult setPassword(const QString &name, const QString &password);
    [[nodiscard]] ServiceResult remove(const QString &name, LastAdministrator last);

private:
    ServiceResult written(const ServiceResult &changed, AuditAction action, const QString &name,
        const QString &what = {});

    AccountStore &m_accounts;
    AuditTrail &m_audit;
    AccountChanger m_changer;
};

/// The detail of an added account's row: "administrator" or "listener of 01,02" (or "of no
/// channel").
QString AddedAccountDetail(const Account &account);

/*
 * Pairs each change of an account with its audit row. The public methods let AccountStore make the
 * change first and pass its result to written(), which appends a row only if the change succeeded.
 */
#include "serve/accountchanges.h"

AccountChanges::AccountChanges(AccountStore &accounts, AuditTrail &audit, AccountChanger changer)
    : m_accounts(accounts)
    , m_audit(audit)
    , m_changer(std::move(changer))
{
}

ServiceResult AccountChanges::add(const Account &account, const QString &password)
{
    return written(m_accounts.add(account, password), AuditAction::AccountAdded, account.name,
        AddedAccountDetail(account));
}

ServiceResult AccountChanges::setPassword(const QString &name, const QString &password)
{
    return written(m_accounts.setPassword(name, password), AuditAction::PasswordChanged, name);
}

ServiceResult AccountChanges::remove(const QString &name, LastAdministrator last)
{
    return written(m_accounts.remove(name, last), AuditAction::AccountRemoved, name);
}

// A refused change returns its own result and leaves no row; otherwise the result is that of the
// append. With what "listener of 01,02" and the changer "local user root", the detail reads
// "listener of 01,02, by local user root"; without what it is "by local user root".
ServiceResult AccountChanges::written(
    const ServiceResult &changed, AuditAction action, const QString &name, const QString &what)
{
    if (!changed.ok())
        return changed;
    const QString by = QStringLiteral("by ") + m_changer.description;
    return m_audit.append(
        action, name, m_changer.peer, what.isEmpty() ? by : what + QStringLiteral(", ") + by);
}

QString AddedAccountDetail(const Account &account)
{
    if (account.administrator)
        return account.role();
    return QStringLiteral("listener of %1")
        .arg(account.channels.isEmpty() ? QStringLiteral("no channel")
                                        : account.channels.join(u','));
}

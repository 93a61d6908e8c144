/*
 * Keeps the accounts, their granted channels and their password records in the index database.
 * Changes run inside a ServiceWrite and carry one ServiceResult from step to step: a database step
 * runs only while it is ok, and only an ok result reaches commit(). Lookups go through findWhere()
 * and readChannels(), and a missing account is an ok result with an empty optional, so callers
 * have to test both. Password records stay inside this class; an Account never carries one.
 */
#include "serve/accountstore.h"

#include "access/base64.h"
#include "access/passwordrecord.h"
#include "access/sodiumhash.h"
#include "index/indexdatabase.h"
#include "serve/servicequery.h"
#include "serve/servicewrite.h"

#include <QSqlQuery>

namespace {

// Checked when a name has no account, so that the time taken does not tell that it has none.
PasswordRecord StandInRecord()
{
    // The record is built with the interactive limits, so that matching against it does the work
    // of a hash at those limits. The memory limit is divided because the text gives it in units of
    // 1024 bytes: 67108864 bytes would be written as m=65536.
    const QString text = QStringLiteral("%1v=19$m=%2,t=%3$%4$%5")
                             .arg(QLatin1String(PasswordRecord::kMarker))
                             .arg(SodiumHash::InteractiveMemLimitBytes() / 1024)
                             .arg(SodiumHash::InteractiveOpsLimit())
                             .arg(Base64Encode(QByteArray(SodiumHash::kSaltBytes, '\x5a')),
                                 Base64Encode(QByteArray(SodiumHash::kHashBytes, '\x5a')));
    // The result of parse() is used without a test, so this text has to stay in a form that
    // PasswordRecord::parse accepts.
    return *PasswordRecord::parse(text);
}

ServiceResult Invalid(const QString &message)
{
    return ServiceResult::failure(ServiceResult::Invalid, message);
}

ServiceResult NoAccount(const QString &name)
{
    return ServiceResult::failure(
        ServiceResult::NotFound, QStringLiteral("there is no account '%1'").arg(name));
}

// Reports the first problem found, in the order name, channels, role, password; once problem has
// text, the later checks leave it alone.
ServiceResult CheckNewAccount(const Account &account, const QString &password)
{
    QString problem = AccountNameProblem(account.name);
    for (const QString &channel : account.channels) {
        if (problem.isEmpty())
            problem = ChannelProblem(channel);
    }
    if (problem.isEmpty() && account.administrator && !account.channels.isEmpty())
        problem = QStringLiteral("an administrator sees every channel; channels are granted to"
                                 " listeners");
    if (problem.isEmpty() && password.isEmpty())
        problem = QStringLiteral("the password is empty");
    return problem.isEmpty() ? ServiceResult() : Invalid(problem);
}

// Sets *record only on success. The empty password is refused here too, because setPassword()
// comes here without passing through CheckNewAccount().
ServiceResult MakeRecord(const QString &password, QString *record)
{
    if (password.isEmpty())
        return Invalid(QStringLiteral("the password is empty"));
    const PasswordRecordResult made = PasswordRecord::create(password);
    if (made.code != PasswordRecordResult::Ok)
        return ServiceResult::failure(ServiceResult::Failed, made.message);
    *record = made.record->toText();
    return {};
}

} // namespace

AccountStore::AccountStore(IndexDatabase &db, ServiceClock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

ServiceResult AccountStore::add(const Account &account, const QString &password)
{
    ServiceResult result = CheckNewAccount(account, password);
    QString record;
    if (result.ok())
        result = MakeRecord(password, &record); // before the transaction: hashing takes time
    if (!result.ok())
        return result;
    // The name is looked up and inserted within one transaction. If the transaction could not
    // begin, its own result is passed on and find() does not run.
    ServiceWrite write(m_db);
    std::optional<Account> existing;
    result = write.begun().ok() ? find(account.name, &existing) : write.begun();
    if (result.ok() && existing)
        result = ServiceResult::failure(ServiceResult::Exists,
            QStringLiteral("there is an account '%1' already").arg(account.name));
    if (result.ok())
        result = insert(account, record);
    return result.ok() ? write.commit() : result;
}

// Runs inside the transaction of add() and leaves the commit to it.
ServiceResult AccountStore::insert(const Account &account, const QString &record)
{
    ServiceResult result = RunStatement(m_db, QStringLiteral("add the account"),
        QStringLiteral("INSERT INTO accounts (name, password, administrator, created_ms)"
                       " VALUES (?, ?, ?, ?)"),
        { account.name, record, account.administrator ? 1 : 0, m_clock() });
    // The new row is read back for its id, which the rows in account_channels need.
    std::optional<Account> added;
    if (result.ok())
        result = find(account.name, &added);
    // A channel given twice gets one row: 01, 02, 01 is stored as 01 and 02. The order given does
    // not matter, since readChannels() sorts.
    QStringList channels = account.channels;
    channels.removeDuplicates();
    for (const QString &channel : channels) {
        if (result.ok())
            result = RunStatement(m_db, QStringLiteral("grant the channels"),
                QStringLiteral("INSERT INTO account_channels (account_id, channel) VALUES (?, ?)"),
                { added->id, channel });
    }
    return result;
}

ServiceResult AccountStore::setPassword(const QString &name, const QString &password)
{
    QString record;
    // Hashed before the transaction begins, as in add(), so that the database is not held
    // meanwhile.
    ServiceResult result = MakeRecord(password, &record);
    if (!result.ok())
        return result;
    ServiceWrite write(m_db);
    std::optional<Account> account;
    result = write.begun().ok() ? find(name, &account) : write.begun();
    if (result.ok() && !account)
        result = NoAccount(name);
    if (result.ok())
        result = RunStatement(m_db, QStringLiteral("change the password"),
            QStringLiteral("UPDATE accounts SET password = ? WHERE id = ?"),
            { record, account->id });
    // Part of the same transaction as the new record, so the password cannot change while the
    // sessions opened under the old one stay.
    if (result.ok())
        result = RunStatement(m_db, QStringLiteral("end the sessions"),
            QStringLiteral("DELETE FROM sessions WHERE account_id = ?"), { account->id });
    return result.ok() ? write.commit() : result;
}

// Called by remove() before anything is deleted, so the leaving administrator is still among those
// counted: a count of 1 means there is no other, while 2 lets the removal go on.
ServiceResult AccountStore::keepAnAdministrator(const Account &leaving)
{
    if (!leaving.administrator)
        return {};
    // Locked on PostgreSQL, so that two removals at once cannot each leave the other as the last.
    QSqlQuery q = m_db.query();
    ServiceResult result = RunStatement(m_db, &q, QStringLiteral("count the administrators"),
        QStringLiteral("SELECT id FROM accounts WHERE administrator = 1")
            + (m_db.isPostgreSql() ? QStringLiteral(" FOR UPDATE") : QString()));
    int administrators = 0;
    while (result.ok() && q.next())
        ++administrators;
    if (result.ok() && administrators <= 1)
        result = ServiceResult::failure(ServiceResult::LastAdministrator,
            QStringLiteral("'%1' is the only administrator; add another one first")
                .arg(leaving.name));
    return result;
}

ServiceResult AccountStore::remove(const QString &name, LastAdministrator last)
{
    ServiceWrite write(m_db);
    std::optional<Account> account;
    ServiceResult result = write.begun().ok() ? find(name, &account) : write.begun();
    // From here on an empty account always comes with a failed result, which is why each use of
    // account below stands behind result.ok().
    if (result.ok() && !account)
        result = NoAccount(name);
    if (result.ok() && last == LastAdministrator::Stays)
        result = keepAnAdministrator(*account);
    // The rows that refer to the account's id go first and the account itself last, so that no
    // statement leaves rows pointing at an account that is gone.
    const QStringList statements = {
        QStringLiteral("DELETE FROM sessions WHERE account_id = ?"),
        QStringLiteral("DELETE FROM account_channels WHERE account_id = ?"),
        QStringLiteral("DELETE FROM accounts WHERE id = ?"),
    };
    for (const QString &statement : statements) {
        if (result.ok())
            result = RunStatement(
                m_db, QStringLiteral("remove the account"), statement, { account->id });
    }
    // Failed logins are filed under the name rather than the id; left behind, they would be found
    // again under a later account of the same name.
    if (result.ok())
        result = RunStatement(m_db, QStringLiteral("remove the account"),
            QStringLiteral("DELETE FROM login_failures WHERE scope = 'account' AND subject = ?"),
            { name });
    return result.ok() ? write.commit() : result;
}

ServiceResult AccountStore::list(QList<Account> *accounts)
{
    accounts->clear();
    QSqlQuery q = m_db.query();
    ServiceResult result = RunStatement(m_db, &q, QStringLiteral("list the accounts"),
        QStringLiteral("SELECT id, name, administrator FROM accounts ORDER BY name"));
    // The channels start empty and are filled in below, one query for each account, after this
    // query has been read to its end. If one of those fails, *accounts still holds entries without
    // their channels, so the list is good only with an ok result.
    while (result.ok() && q.next())
        accounts->append(
            { q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0, {} });
    for (Account &account : *accounts) {
        if (result.ok())
            result = readChannels(&account);
    }
    return result;
}

ServiceResult AccountStore::find(const QString &name, std::optional<Account> *account)
{
    return findWhere(QStringLiteral("name = ?"), name, account);
}

ServiceResult AccountStore::findById(qint64 id, std::optional<Account> *account)
{
    return findWhere(QStringLiteral("id = ?"), id, account);
}

// condition becomes part of the SQL text, so it has to be fixed text from the code with a single
// placeholder; anything a caller supplies belongs in value, which is bound.
ServiceResult AccountStore::findWhere(
    const QString &condition, const QVariant &value, std::optional<Account> *account)
{
    account->reset();
    QSqlQuery q = m_db.query();
    ServiceResult result = RunStatement(m_db, &q, QStringLiteral("read the account"),
        QStringLiteral("SELECT id, name, administrator FROM accounts WHERE ") + condition,
        { value });
    if (!result.ok() || !q.next())
        return result;
    *account
        = Account { q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0, {} };
    return readChannels(&**account);
}

// Appends to the list, so the account has to arrive with no channels, as it does from list() and
// findWhere().
ServiceResult AccountStore::readChannels(Account *account)
{
    QSqlQuery q = m_db.query();
    const ServiceResult result = RunStatement(m_db, &q, QStringLiteral("read the channels"),
        QStringLiteral(
            "SELECT channel FROM account_channels WHERE account_id = ? ORDER BY channel"),
        { account->id });
    while (result.ok() && q.next())
        account->channels.append(q.value(0).toString());
    return result;
}

// A wrong password and an unknown name look alike to the caller: an ok result and an empty
// *account. A failed result means that the database could not be read.
ServiceResult AccountStore::checkPassword(
    const QString &name, const QString &password, std::optional<Account> *account)
{
    account->reset();
    QSqlQuery q = m_db.query();
    const ServiceResult result = RunStatement(m_db, &q, QStringLiteral("read the account"),
        QStringLiteral("SELECT password FROM accounts WHERE name = ?"), { name });
    if (!result.ok())
        return result;
    // A stored text that does not parse also becomes nullopt and is then treated like an unknown
    // name.
    const std::optional<PasswordRecord> stored
        = q.next() ? PasswordRecord::parse(q.value(0).toString()) : std::nullopt;
    if (!stored) {
        static_cast<void>(StandInRecord().matches(password)); // the work a real check does
        return {};
    }
    if (!stored->matches(password))
        return {};
    return find(name, account);
}

/*
 * Answers the account routes. Each route that changes accounts reads its request into a problem
 * text and a change function and hands both to ChangeAccounts, which checks for an administrator,
 * refuses a problem, runs the change on the store and picks the answer. Listing makes the same
 * administrator check and then reads the store itself. The answer for success is built before the
 * change is made, so it can hold only what the request gave.
 */
#include "serve/userroutes.h"

#include "serve/accountchanges.h"
#include "serve/administratorsession.h"
#include "serve/browserservice.h"
#include "serve/serviceanswer.h"

#include <QJsonArray>

namespace {

using AccountChange = std::function<ServiceResult(AccountChanges &)>;

// The answer to a change the store refused or failed, or nothing when it was made.
HttpResponse ChangeRefusal(const ServiceResult &result)
{
    switch (result.code) {
    case ServiceResult::Invalid:
        return ErrorAnswer(400, result.message);
    case ServiceResult::NotFound:
        return ErrorAnswer(404, result.message);
    // The request is well formed but conflicts with the accounts as they stand, hence 409 and not
    // 400.
    case ServiceResult::Exists:
    case ServiceResult::LastAdministrator:
        return ErrorAnswer(409, result.message);
    // Any other code is treated as trouble in the store. Callers come here only with a result that
    // is not ok.
    default:
        return StoreFailureAnswer(result);
    }
}

// Makes change as the session's administrator, answering done when it is made. A request that
// does not describe a change (problem) is refused with 400, once the session is known to be an
// administrator's.
HttpResponse ChangeAccounts(BrowserService &service, const HttpRequest &request,
    const QString &problem, const AccountChange &change, const HttpResponse &done)
{
    HttpResponse refusal;
    // Checked before problem, so that someone who is not an administrator gets this refusal and
    // learns nothing about the request's form.
    const std::optional<SessionIdentity> administrator
        = SignedInAdministrator(service, request, &refusal);
    if (!administrator)
        return refusal;
    if (!problem.isEmpty())
        return ErrorAnswer(400, problem);
    // Who made the change and from where, for the audit trail: an administrator anna is named
    // "administrator anna".
    const AccountChanger changer { QStringLiteral("administrator ") + administrator->account.name,
        request.peer };
    ServiceResult result;
    // AccountChanges borrows the login's accounts and audit, so it is made inside the job and ends
    // with it. The change function refers to its route's local variables, which outlive this call.
    service.withLogin([&](ServiceLogin &login) {
        AccountChanges changes(login.accounts(), login.audit(), changer);
        result = change(changes);
    });
    return result.ok() ? done : ChangeRefusal(result);
}

// The account a POST /api/users body describes; returns why it cannot, or "".
QString ReadNewAccount(const QJsonObject &body, Account *account, QString *password)
{
    const QJsonValue name = body.value(QStringLiteral("name"));
    const QJsonValue secret = body.value(QStringLiteral("password"));
    const QJsonValue administrator = body.value(QStringLiteral("administrator"));
    const QJsonValue channels = body.value(QStringLiteral("channels"));
    // administrator and channels may be left out but may not be null: a null member is neither
    // undefined nor of the right type, so it is refused.
    if (!name.isString() || !secret.isString()
        || !(administrator.isBool() || administrator.isUndefined())
        || !(channels.isArray() || channels.isUndefined()))
        return QStringLiteral("an account takes a JSON object with a string name and password,"
                              " administrator true or false and channels as an array");
    QStringList given;
    // When channels is left out, toArray gives an empty array and GrantedChannels gets an empty
    // list.
    for (const QJsonValue &channel : channels.toArray()) {
        if (!channel.isString())
            return QStringLiteral("each channel is a string such as \"01\"");
        given.append(channel.toString());
    }
    account->name = name.toString();
    // False when the member is left out, so an administrator is made only by asking for one.
    account->administrator = administrator.toBool();
    *password = secret.toString();
    // The channels are judged last, and the text returned here becomes the caller's problem. By
    // then the name and password are filled in, so a filled account alone does not mean a valid
    // one.
    return GrantedChannels(given, &account->channels);
}

} // namespace

HttpResponse ListUsersRoute(BrowserService &service, const HttpRequest &request)
{
    HttpResponse refusal;
    // Only whether there is an administrator matters here; a reading is not recorded under a name
    // as a change is.
    if (!SignedInAdministrator(service, request, &refusal))
        return refusal;
    QList<Account> accounts;
    ServiceResult result;
    service.withLogin([&](ServiceLogin &login) { result = login.accounts().list(&accounts); });
    if (!result.ok())
        return StoreFailureAnswer(result);
    QJsonArray users;
    for (const Account &account : accounts)
        users.append(AccountJson(account));
    return JsonAnswer(200, QJsonObject { { QStringLiteral("users"), users } });
}

HttpResponse AddUserRoute(BrowserService &service, const HttpRequest &request)
{
    const std::optional<QJsonObject> body = RequestObject(request);
    Account account;
    QString password;
    // With a problem, account may be empty or half filled. That does no harm, because
    // ChangeAccounts then uses neither the change nor the 201 answer.
    const QString problem = body ? ReadNewAccount(*body, &account, &password)
                                 : QStringLiteral("an account takes a JSON object");
    return ChangeAccounts(
        service, request, problem,
        [&](AccountChanges &changes) { return changes.add(account, password); },
        JsonAnswer(201, AccountJson(account)));
}

HttpResponse SetPasswordRoute(BrowserService &service, const HttpRequest &request)
{
    const std::optional<QJsonObject> body = RequestObject(request);
    // Without a body this is a null value, which fails the string test below just as a missing
    // password does.
    const QJsonValue password = body ? body->value(QStringLiteral("password")) : QJsonValue();
    const QString problem = password.isString()
        ? QString()
        : QStringLiteral("a new password takes a JSON object with a string password");
    // The NAME in /api/users/NAME/password; a name that no account has is left for the store to
    // report.
    const QString name = request.pathPart(3);
    return ChangeAccounts(
        service, request, problem,
        [&](AccountChanges &changes) { return changes.setPassword(name, password.toString()); },
        JsonAnswer(200, QJsonObject()));
}

HttpResponse RemoveUserRoute(BrowserService &service, const HttpRequest &request)
{
    const QString name = request.pathPart(3);
    // There is no body to judge, so problem is empty. Stays has the store keep the last
    // administrator, and that refusal comes back as a 409.
    return ChangeAccounts(
        service, request, QString(),
        [&](AccountChanges &changes) { return changes.remove(name, LastAdministrator::Stays); },
        JsonAnswer(200, QJsonObject()));
}

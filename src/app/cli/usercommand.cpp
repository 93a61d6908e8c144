#include "commands.h"

#include "passwordinput.h"
#include "search/printedfield.h"
#include "serve/accountchanges.h"
#include "serviceoptions.h"
#include "standardoutput.h"

#include <cstdio>

#include <pwd.h>
#include <unistd.h>

namespace {

const char kCommand[] = "user";

struct UserRequest {
    QString action; // add, passwd, remove or list
    Account account;
    IndexLocation location;
};

QString ParseChannels(const QString &text, QStringList *channels)
{
    QStringList given;
    for (const QString &channel : text.split(u','))
        given.append(channel.trimmed());
    return GrantedChannels(given, channels);
}

QString CheckShape(const UserRequest &request, const QStringList &rest, bool channelsGiven)
{
    static const QStringList kActions = { QStringLiteral("add"), QStringLiteral("passwd"),
        QStringLiteral("remove"), QStringLiteral("list") };
    if (!kActions.contains(request.action))
        return QStringLiteral("expected add, passwd, remove or list, not '%1'").arg(request.action);
    const bool named = request.action != QLatin1String("list");
    if (rest.size() != (named ? 2 : 1))
        return named ? QStringLiteral("%1 takes one account name").arg(request.action)
                     : QStringLiteral("list takes no account name");
    if ((request.account.administrator || channelsGiven) && request.action != QLatin1String("add"))
        return QStringLiteral("--admin and --channels go with add");
    if (request.account.administrator && channelsGiven)
        return QStringLiteral("an administrator sees every channel; --channels is for listeners");
    return named ? AccountNameProblem(request.account.name) : QString();
}

QString ParseUserRequest(QStringList arguments, UserRequest *request)
{
    std::optional<QString> database;
    std::optional<QString> channels;
    QString error = TakeOptionValue(&arguments, QStringLiteral("--database"), &database);
    if (error.isEmpty())
        error = TakeOptionValue(&arguments, QStringLiteral("--channels"), &channels);
    request->account.administrator = TakeFlag(&arguments, QStringLiteral("--admin"));
    if (error.isEmpty())
        error = UnknownOption(arguments);
    if (!error.isEmpty())
        return error;
    if (arguments.isEmpty())
        return QStringLiteral("expected add, passwd, remove or list");
    request->action = arguments.first();
    request->account.name = arguments.value(1);
    error = CheckShape(*request, arguments, channels.has_value());
    if (error.isEmpty() && channels)
        error = ParseChannels(*channels, &request->account.channels);
    const IndexLocationParse location = ParseIndexLocation(database.value_or(QString()));
    request->location = location.location;
    return error.isEmpty() ? location.error : error;
}

// Who made a change from this machine, for the trail.
QString LocalUser()
{
    const struct passwd *user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("uid %1").arg(::geteuid());
}

int List(const UserRequest &request)
{
    const ServiceDatabase opened = OpenServiceStore(request.location, false);
    if (!opened.error.isEmpty())
        return ServiceCommandError(kCommand, opened.error, 1);
    QList<Account> accounts;
    const ServiceResult result
        = opened.tablesPresent ? AccountStore(*opened.db).list(&accounts) : ServiceResult();
    if (!result.ok())
        return ServiceCommandError(kCommand, result.message, 1);
    for (const Account &account : accounts)
        PrintFields({ account.name, account.role(), account.channels.join(u',') });
    return CheckedStandardOutput(kCommand, 0);
}

ServiceResult Change(AccountChanges &changes, const UserRequest &request, const QString &password,
    AuditAction *action)
{
    if (request.action == QLatin1String("add")) {
        *action = AuditAction::AccountAdded;
        return changes.add(request.account, password);
    }
    if (request.action == QLatin1String("passwd")) {
        *action = AuditAction::PasswordChanged;
        return changes.setPassword(request.account.name, password);
    }
    *action = AuditAction::AccountRemoved;
    // The last administrator may go here: whoever runs the tool can always add one.
    return changes.remove(request.account.name, LastAdministrator::MayGo);
}

// The password is read, and hashed, before the database is opened.
int Write(const UserRequest &request)
{
    PasswordInput input;
    if (request.action != QLatin1String("remove")) {
        input = ReadPassword(QStringLiteral("password for %1: ").arg(request.account.name), true);
        if (input.stopSignal != 0)
            return 128 + input.stopSignal;
        if (!input.error.isEmpty())
            return ServiceCommandError(kCommand, input.error, 1);
    }
    const ServiceDatabase opened = OpenServiceStore(request.location, true);
    if (!opened.error.isEmpty())
        return ServiceCommandError(kCommand, opened.error, 1);
    AccountStore accounts(*opened.db);
    AuditTrail audit(*opened.db);
    AccountChanges changes(
        accounts, audit, { QStringLiteral("local user ") + LocalUser(), QStringLiteral("local") });
    AuditAction action = AuditAction::AccountAdded;
    const ServiceResult result = Change(changes, request, input.password, &action);
    if (!result.ok())
        return ServiceCommandError(kCommand, result.message, 1);
    std::printf("%s %s\n", AuditActionName(action).toUtf8().constData(),
        EscapePrintedField(request.account.name.toUtf8()).constData());
    return CheckedStandardOutput(kCommand, 0);
}

} // namespace

int RunUserCommand(const QStringList &arguments)
{
    UserRequest request;
    const QString error = ParseUserRequest(arguments, &request);
    if (!error.isEmpty())
        return ServiceCommandError(kCommand, error, 2);
    return request.action == QLatin1String("list") ? List(request) : Write(request);
}

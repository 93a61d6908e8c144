#include "commands.h"

#include "serve/audittrail.h"
#include "serviceoptions.h"
#include "standardoutput.h"

#include <cstdio>

namespace {

const char kCommand[] = "audit";

QString ParseFilter(QStringList arguments, AuditFilter *filter, IndexLocation *location)
{
    std::optional<QString> database;
    std::optional<QString> since;
    QString error = TakeOptionValue(&arguments, QStringLiteral("--database"), &database);
    if (error.isEmpty())
        error = TakeOptionValue(&arguments, QStringLiteral("--since"), &since);
    if (error.isEmpty())
        error = TakeOptionValue(&arguments, QStringLiteral("--user"), &filter->account);
    if (error.isEmpty())
        error = UnknownOption(arguments);
    if (error.isEmpty() && !arguments.isEmpty())
        error = QStringLiteral("unexpected argument '%1'").arg(arguments.first());
    if (error.isEmpty() && since) {
        filter->sinceMs = ParseAuditTime(*since);
        if (!filter->sinceMs)
            error = QStringLiteral("--since wants YYYY-MM-DD, YYYY-MM-DDTHH:MM or"
                                   " YYYY-MM-DDTHH:MM:SS, not '%1'")
                        .arg(*since);
    }
    const IndexLocationParse parsed = ParseIndexLocation(database.value_or(QString()));
    *location = parsed.location;
    return error.isEmpty() ? parsed.error : error;
}

void PrintEntry(const AuditEntry &entry)
{
    const QString recording = entry.recordingId ? QString::number(*entry.recordingId) : QString();
    PrintFields({ AuditTimeText(entry.timeMs), entry.account, entry.peer, entry.action, recording,
        entry.detail });
}

} // namespace

int RunAuditCommand(const QStringList &arguments)
{
    AuditFilter filter;
    IndexLocation location;
    const QString error = ParseFilter(arguments, &filter, &location);
    if (!error.isEmpty())
        return ServiceCommandError(kCommand, error, 2);
    const ServiceDatabase opened = OpenServiceStore(location, false);
    if (!opened.error.isEmpty())
        return ServiceCommandError(kCommand, opened.error, 1);
    const ServiceResult result
        = opened.tablesPresent ? AuditTrail(*opened.db).read(filter, PrintEntry) : ServiceResult();
    if (!result.ok())
        return ServiceCommandError(kCommand, result.message, 1);
    return CheckedStandardOutput(kCommand, 0);
}

// melkrado: the client's search, conversion and export for scripts, without a window.
#include "commandhelp.h"
#include "commands.h"
#include "core/appfolder.h"
#include "core/workfiles.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

struct Command {
    const char *name;
    int (*run)(const QStringList &arguments);
    QString (*help)();
};

// One line per subcommand; each lives in its own file.
const Command kCommands[] = {
    { "search", RunSearchCommand, SearchHelp },
    { "convert", RunConvertCommand, ConvertHelp },
    { "save-wav", RunSaveWavCommand, SaveWavHelp },
    { "index", RunIndexCommand, IndexHelp },
    { "user", RunUserCommand, UserHelp },
    { "audit", RunAuditCommand, AuditHelp },
    { "serve", RunServeCommand, ServeHelp },
};

const Command *FindCommand(const QString &name)
{
    for (const Command &command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

int Print(FILE *stream, const QString &text, int status)
{
    QTextStream(stream) << text;
    return status;
}

// "help" alone describes the program; "help COMMAND" describes that command.
int RunHelp(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return Print(stdout, ProgramHelp(), 0);
    const Command *command = FindCommand(arguments.first());
    if (!command || arguments.size() > 1)
        return Print(stderr,
            QStringLiteral("melkrado help: no command '%1'\n").arg(arguments.join(u' ')), 2);
    return Print(stdout, command->help(), 0);
}

} // namespace

int main(int argc, char *argv[])
{
    SetProgramIdentity(); // the client's per-user folder, where its program folder is read-only
    QCoreApplication app(argc, argv);
    InstallInterruptCleanup(); // an interrupted output leaves no work file behind
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return Print(stderr, ProgramHelp(), 2);
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help")
        || name == QLatin1String("-h"))
        return RunHelp(arguments);
    if (name == QLatin1String("--version"))
        return Print(stdout, VersionText(), 0);
    if (const Command *command = FindCommand(name)) {
        if (AsksForHelp(arguments))
            return Print(stdout, command->help(), 0);
        return command->run(arguments);
    }
    return Print(stderr,
        QStringLiteral("melkrado: unknown command '%1'; \"melkrado --help\" lists the commands\n")
            .arg(name),
        2);
}

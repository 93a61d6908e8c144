// melkrado: the client's search, conversion and export for scripts, without a window.
#include "commands.h"
#include "shell/appfolder.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace {

struct Command {
    const char *name;
    const char *synopsis;
    int (*run)(const QStringList &arguments);
};

// One line per subcommand; each lives in its own file.
const Command kCommands[] = {
    { "search", "search [--path DIR] [--type PATTERN] [conditions...] [--progress] [--xlsx FILE]",
        RunSearchCommand },
    { "search", "search [search options...] --print0   raw paths, each ended by a NUL byte",
        RunSearchCommand },
    { "convert", "convert [--packing rfc3551|aal2] RECORDING WAV", RunConvertCommand },
    { "save-wav", "save-wav DIR [--packing rfc3551|aal2] [search options...]", RunSaveWavCommand },
    { "help", "help", nullptr }, // keeps the table non-empty; handled below
};

int usage(QTextStream &out)
{
    out << "usage: melkrado COMMAND [OPTIONS]\ncommands:\n";
    for (const Command &command : kCommands)
        out << "  " << command.synopsis << '\n';
    out << "In printed rows, a backslash, TAB, CR and LF inside a field are written \\\\, \\t, "
           "\\r, \\n;\n"
           "other control characters and bytes that are not UTF-8 are written \\xHH.\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    SetProgramIdentity(); // the client's per-user folder, where its program folder is read-only
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QTextStream err(stderr);
    if (arguments.isEmpty())
        return usage(err);
    const QString name = arguments.takeFirst();
    for (const Command &command : kCommands) {
        if (name == QLatin1String(command.name) && command.run)
            return command.run(arguments);
    }
    QTextStream out(stdout);
    if (name == QLatin1String("help") || name == QLatin1String("--help")) {
        usage(out);
        return 0;
    }
    err << "melkrado: unknown command '" << name << "'\n";
    return usage(err);
}

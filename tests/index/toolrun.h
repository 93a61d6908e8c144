#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The command-line tool run to its end, for the index tests.
namespace ToolRun {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits for a started run to end, at most two minutes, and keeps what it printed.
inline Run Finished(QProcess &process)
{
    Run run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs the tool with arguments in folder (the test's own when empty); as the unprivileged user
// "nobody" with home when home is given, for whom permissions hold.
inline Run Melkrado(
    const QStringList &arguments, const QString &folder = {}, const QString &home = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (home.isEmpty()) {
        process.start(QStringLiteral(MELKRADO_BINARY), arguments);
    } else {
        process.start(QStringLiteral("runuser"),
            QStringList { QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                QStringLiteral("env"), QStringLiteral("HOME=") + home,
                QStringLiteral(MELKRADO_BINARY) }
                + arguments);
    }
    return Finished(process);
}

// Runs the tool with input on its standard input, in environment.
inline Run MelkradoWithInput(const QStringList &arguments, const QByteArray &input,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MELKRADO_BINARY), arguments);
    process.write(input);
    process.closeWriteChannel();
    return Finished(process);
}

} // namespace ToolRun

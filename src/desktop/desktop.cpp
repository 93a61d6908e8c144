/*
 * Answers two lookups through Qt's executable search and the xdg-mime tool; a derived class may
 * replace either.
 */
#include "desktop/desktop.h"

#include <QProcess>
#include <QStandardPaths>

QString Desktop::findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

QString Desktop::defaultProgramFor(const QString &mimeType)
{
    // The same association xdg-open follows when it opens a file.
    const QString query = findProgram(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return QString();
    QProcess process;
    process.start(query, { QStringLiteral("query"), QStringLiteral("default"), mimeType });
    // A tool that fails to start, crashes, reports an error or outlasts five seconds counts as no
    // default program.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

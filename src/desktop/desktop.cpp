#include "desktop/desktop.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

namespace {
Desktop *g_desktop = nullptr;
}

Desktop &desktop()
{
    // A window that runs before a desktop is installed is a programming fault.
    if (!g_desktop)
        std::abort();
    return *g_desktop;
}

void setDesktop(Desktop *instance)
{
    g_desktop = instance;
}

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
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

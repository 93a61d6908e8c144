/*
 * Chooses the folder the application writes to: the program's own if a file can be created there,
 * otherwise the per-user data folder. The result ends in a slash, so file names can be appended
 * directly.
 */
#include "shell/appfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

bool IsWritableFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(WithTrailingSlash(folder) + QStringLiteral(".write-probe-XXXXXX"));
    return probe.open(); // removed again when probe goes out of scope
}

QString ResolveAppFolder(const QString &programFolder)
{
    const QString folder = QDir::fromNativeSeparators(programFolder);
    if (IsWritableFolder(folder))
        return WithTrailingSlash(folder);
    const QString userFolder
        = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a per-user location the program folder is returned although the probe failed, so
    // callers may still get a folder they cannot write to.
    if (userFolder.isEmpty())
        return WithTrailingSlash(folder);
    QDir().mkpath(userFolder);
    return WithTrailingSlash(userFolder);
}

/*
 * Chooses the folder the program works in. ResolveAppFolder keeps the program folder if a file can
 * be created there, and otherwise creates the user's data folder and seeds it with the shipped
 * files. Call SetProgramIdentity first, because Qt builds the user folder's path from those names.
 */
#include "core/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Copies the shipped files that userFolder does not hold yet; a file the user has is never touched.
void SeedFromInstallation(const QString &programFolder, const QString &userFolder)
{
    const QString defaults = InstalledDefaultsFolder(programFolder);
    for (const QString name : { "RECini.ini", "Phone1.txt", "Phone2.txt" }) {
        const QString target = userFolder + name;
        // The copy takes over the source's permissions, so the owner's write bit is added in case
        // the shipped file is read-only.
        if (!QFileInfo::exists(target) && QFileInfo(defaults + name).isFile()
            && QFile::copy(defaults + name, target))
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
}

} // namespace

QString InstalledDefaultsFolder(const QString &programFolder)
{
    // cleanPath resolves the "..": /usr/bin leads into /usr/share.
    return QDir::cleanPath(
               QDir::fromNativeSeparators(programFolder) + QStringLiteral("/../share/melkrado"))
        + QLatin1Char('/');
}

void SetProgramIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Melkrado"));
    QCoreApplication::setApplicationName(QStringLiteral("melkrado"));
}

bool IsWritableFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Creating a real file also catches a read-only mount, which permission bits would not show.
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
    if (userFolder.isEmpty())
        return WithTrailingSlash(folder);
    // The folder must exist before files are copied into it.
    QDir().mkpath(userFolder);
    SeedFromInstallation(folder, WithTrailingSlash(userFolder));
    return WithTrailingSlash(userFolder);
}

/*
 * Maps an application name to one settings file and reads or writes it through a profile made for
 * each call. The constructor settles the path once. An empty path marks a store without a file:
 * reads then give the default, and writes return InvalidName before touching the disk.
 */
#include "core/userstore.h"

#include "core/iniprofile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The name becomes one folder name, so it may not climb out of the configuration folder.
bool IsFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

// This is mode 0600: group and others get no access.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

UserStore::UserStore(const QString &application)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!base.isEmpty() && IsFolderName(application))
        m_filePath = base + QLatin1Char('/') + application + QStringLiteral("/settings.ini");
}

QString UserStore::read(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    if (m_filePath.isEmpty())
        return defaultValue;
    return IniProfile(m_filePath).readText(section, key, defaultValue);
}

IniResult UserStore::write(const QString &section, const QString &key, const QString &value)
{
    if (m_filePath.isEmpty())
        return IniResult { IniResult::InvalidName, QStringLiteral("Invalid application name") };
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // mkpath also succeeds when the folder already exists, so each write can call it without
    // checking first.
    if (!QDir().mkpath(folder))
        return IniResult { IniResult::WriteFailed,
            QStringLiteral("Cannot create the folder %1").arg(folder) };
    IniProfile profile(m_filePath);
    profile.setFilePermissions(kOwnerOnly);
    return profile.writeText(section, key, value);
}

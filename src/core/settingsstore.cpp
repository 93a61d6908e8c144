/*
 * Forwards settings calls to a fresh IniProfile or UserStore each time, so the store itself caches
 * no values and its methods can be const. The INI path is the program folder and the file name
 * joined with no separator added, so the folder has to bring its trailing "/". User settings go by
 * application name and ignore that folder.
 */
#include "core/settingsstore.h"

#include "core/iniprofile.h"
#include "core/userstore.h"

SettingsStore::SettingsStore(const QString &programFolder)
    : m_programFolder(programFolder)
{
}

// The capacity counts a terminator, so 100 gives at most 99 characters.
QString SettingsStore::readIniText(
    const QString &section, const QString &key, const QString &defaultValue, int capacity) const
{
    return IniProfile(m_programFolder + kIniFileName)
        .readText(section, key, defaultValue, capacity);
}

QString SettingsStore::readIniText(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    return IniProfile(m_programFolder + kIniFileName).readText(section, key, defaultValue);
}

int SettingsStore::readIniInt(const QString &section, const QString &key, int defaultValue) const
{
    return IniProfile(m_programFolder + kIniFileName).readInt(section, key, defaultValue);
}

// The IniResult is dropped, so a refused name or value goes unreported too.
void SettingsStore::writeIniText(
    const QString &section, const QString &key, const QString &value) const
{
    // The settings stay in memory as the user set them even when the file cannot be written.
    IniProfile(m_programFolder + kIniFileName).writeText(section, key, value);
}

QString SettingsStore::readUserSetting(const QString &application, const QString &section,
    const QString &key, const QString &defaultValue) const
{
    return UserStore(application).read(section, key, defaultValue);
}

void SettingsStore::writeUserSetting(const QString &application, const QString &section,
    const QString &key, const QString &value) const
{
    UserStore(application).write(section, key, value);
}

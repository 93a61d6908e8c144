#include "core/settingsstore.h"

#include "core/appstate.h"
#include "core/iniprofile.h"
#include "core/userstore.h"

namespace SettingsStore {

namespace {

IniProfile IniFile()
{
    return IniProfile(appState().appFolder + kIniFileName);
}

} // namespace

QString ReadIniText(
    const QString &section, const QString &key, const QString &defaultValue, int capacity)
{
    return IniFile().readText(section, key, defaultValue, capacity);
}

int ReadIniInt(const QString &section, const QString &key, int defaultValue)
{
    return IniFile().readInt(section, key, defaultValue);
}

void WriteIniText(const QString &section, const QString &key, const QString &value)
{
    // The settings stay in memory as the user set them even when the file cannot be written.
    IniFile().writeText(section, key, value);
}

QString ReadUserSetting(const QString &application, const QString &section, const QString &key,
    const QString &defaultValue)
{
    return UserStore(application).read(section, key, defaultValue);
}

void WriteUserSetting(
    const QString &application, const QString &section, const QString &key, const QString &value)
{
    UserStore(application).write(section, key, value);
}

} // namespace SettingsStore

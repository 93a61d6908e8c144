#include "access/accesssettings.h"

#include "core/settingsstore.h"

namespace {

const QString kPassKey = QStringLiteral("Pass");
const QString kChannelKey = QStringLiteral("Channel");
const QString kInitialPasswordSection = QStringLiteral("Access");
const QString kInitialPasswordKey = QStringLiteral("InitialPassword");
constexpr int kInitialPasswordCapacity = 256;

QString ReadAccessValue(const QString &key, const QString &fallback)
{
    return SettingsStore::ReadUserSetting(
        SettingsStore::kPasswordApplication, SettingsStore::kSettingsSection, key, fallback);
}

void WriteAccessValue(const QString &key, const QString &value)
{
    SettingsStore::WriteUserSetting(
        SettingsStore::kPasswordApplication, SettingsStore::kSettingsSection, key, value);
}

} // namespace

QString AccessSettings::password(const QString &fallback) const
{
    return ReadAccessValue(kPassKey, fallback);
}

void AccessSettings::setPassword(const QString &text) const
{
    WriteAccessValue(kPassKey, text);
}

QString AccessSettings::designatedChannel(const QString &fallback) const
{
    return ReadAccessValue(kChannelKey, fallback);
}

void AccessSettings::setDesignatedChannel(const QString &channel) const
{
    WriteAccessValue(kChannelKey, channel);
}

QString AccessSettings::initialPassword() const
{
    return SettingsStore::ReadIniText(
        kInitialPasswordSection, kInitialPasswordKey, QString(), kInitialPasswordCapacity);
}

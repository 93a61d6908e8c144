/*
 * Reads and writes the password and the designated channel as user settings, and reads an initial
 * password from the INI file. The two user settings share one application and section through the
 * helpers below, so only the key tells them apart. Each call goes straight to m_store, and no
 * value is kept here.
 */
#include "access/accesssettings.h"

#include "core/settingsstore.h"

namespace {

// Stored values are found by these names: after renaming one, settings saved earlier would no
// longer be found.
const QString kPassKey = QStringLiteral("Pass");
const QString kChannelKey = QStringLiteral("Channel");
const QString kInitialPasswordSection = QStringLiteral("Access");
const QString kInitialPasswordKey = QStringLiteral("InitialPassword");
constexpr int kInitialPasswordCapacity = 256;

QString ReadAccessValue(const SettingsStore &store, const QString &key, const QString &fallback)
{
    return store.readUserSetting(
        SettingsStore::kPasswordApplication, SettingsStore::kSettingsSection, key, fallback);
}

void WriteAccessValue(const SettingsStore &store, const QString &key, const QString &value)
{
    store.writeUserSetting(
        SettingsStore::kPasswordApplication, SettingsStore::kSettingsSection, key, value);
}

} // namespace

QString AccessSettings::password(const QString &fallback) const
{
    return ReadAccessValue(m_store, kPassKey, fallback);
}

void AccessSettings::setPassword(const QString &text) const
{
    // The text is handed on unchanged, so the caller decides in which form the password is stored.
    WriteAccessValue(m_store, kPassKey, text);
}

QString AccessSettings::designatedChannel(const QString &fallback) const
{
    return ReadAccessValue(m_store, kChannelKey, fallback);
}

void AccessSettings::setDesignatedChannel(const QString &channel) const
{
    WriteAccessValue(m_store, kChannelKey, channel);
}

QString AccessSettings::initialPassword() const
{
    // The fallback is an empty string, so a missing entry and an empty one look the same to the
    // caller.
    return m_store.readIniText(
        kInitialPasswordSection, kInitialPasswordKey, QString(), kInitialPasswordCapacity);
}

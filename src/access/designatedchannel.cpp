#include "access/designatedchannel.h"

#include "shell/appstate.h"
#include "shell/settingkeys.h"
#include "shell/settingsstore.h"
#include "shell/trimspaces.h"

namespace {

QString ReadChannel(const QString &fallback)
{
    return SettingsStore::ReadUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, SettingKeys::kChannelKey, fallback);
}

} // namespace

QString ReadDesignatedChannel()
{
    return TrimSpaces(ReadChannel(QString()));
}

void LoadDesignatedChannel()
{
    AppState &state = appState();
    state.designatedChannel = ReadDesignatedChannel();
    state.channelLocked = !state.designatedChannel.isEmpty();
}

ChannelSaveResult SaveDesignatedChannel(const QString &channel)
{
    AppState &state = appState();
    state.designatedChannel = TrimSpaces(channel);
    state.channelLocked = !state.designatedChannel.isEmpty();
    SettingsStore::WriteUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, SettingKeys::kChannelKey, state.designatedChannel);
    ChannelSaveResult result;
    // The store reports no errors; a value that does not read back was not written. The store
    // trims the values it reads, so the comparison does too.
    const QString absent = QStringLiteral("\n");
    const QString stored = ReadChannel(absent);
    if (stored == absent || stored.trimmed() != state.designatedChannel.trimmed()) {
        result.code = ChannelSaveResult::WriteFailed;
        result.message = QStringLiteral("The designated channel could not be saved.");
    }
    return result;
}

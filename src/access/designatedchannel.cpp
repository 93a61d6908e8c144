#include "access/designatedchannel.h"

#include "access/accesssettings.h"
#include "core/appstate.h"
#include "core/trimspaces.h"

QString ReadDesignatedChannel()
{
    return TrimSpaces(AccessSettings().designatedChannel(QString()));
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
    AccessSettings().setDesignatedChannel(state.designatedChannel);
    ChannelSaveResult result;
    // The store reports no errors; a value that does not read back was not written. The store
    // trims the values it reads, so the comparison does too.
    const QString absent = QStringLiteral("\n");
    const QString stored = AccessSettings().designatedChannel(absent);
    if (stored == absent || stored.trimmed() != state.designatedChannel.trimmed()) {
        result.code = ChannelSaveResult::WriteFailed;
        result.message = QStringLiteral("The designated channel could not be saved.");
    }
    return result;
}

#include "access/designatedchannel.h"

#include "access/accesssettings.h"
#include "core/loginstate.h"
#include "core/trimspaces.h"

QString ReadDesignatedChannel(const AccessSettings &settings)
{
    return TrimSpaces(settings.designatedChannel(QString()));
}

void LoadDesignatedChannel(const AccessSettings &settings, LoginState &login)
{
    login.setDesignatedChannel(ReadDesignatedChannel(settings));
}

ChannelSaveResult SaveDesignatedChannel(
    const AccessSettings &settings, LoginState &login, const QString &channel)
{
    login.setDesignatedChannel(TrimSpaces(channel));
    settings.setDesignatedChannel(login.designatedChannel);
    ChannelSaveResult result;
    // The store reports no errors; a value that does not read back was not written. The store
    // trims the values it reads, so the comparison does too.
    const QString absent = QStringLiteral("\n");
    const QString stored = settings.designatedChannel(absent);
    if (stored == absent || stored.trimmed() != login.designatedChannel.trimmed()) {
        result.code = ChannelSaveResult::WriteFailed;
        result.message = QStringLiteral("The designated channel could not be saved.");
    }
    return result;
}

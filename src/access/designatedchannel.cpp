#include "access/designatedchannel.h"

#include "access/accesssettings.h"
#include "core/loginstate.h"
#include "core/trimspaces.h"

QString ReadDesignatedChannel()
{
    return TrimSpaces(AccessSettings().designatedChannel(QString()));
}

void LoadDesignatedChannel(LoginState &login)
{
    login.setDesignatedChannel(ReadDesignatedChannel());
}

ChannelSaveResult SaveDesignatedChannel(LoginState &login, const QString &channel)
{
    login.setDesignatedChannel(TrimSpaces(channel));
    AccessSettings().setDesignatedChannel(login.designatedChannel);
    ChannelSaveResult result;
    // The store reports no errors; a value that does not read back was not written. The store
    // trims the values it reads, so the comparison does too.
    const QString absent = QStringLiteral("\n");
    const QString stored = AccessSettings().designatedChannel(absent);
    if (stored == absent || stored.trimmed() != login.designatedChannel.trimmed()) {
        result.code = ChannelSaveResult::WriteFailed;
        result.message = QStringLiteral("The designated channel could not be saved.");
    }
    return result;
}

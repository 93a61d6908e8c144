#include "channelbinding.h"

#include "access/accesssettings.h"
#include "access/designatedchannel.h"
#include "access/passwordstore.h"
#include "app/cli/passwordinput.h"
#include "app/cli/toolsettings.h"
#include "core/appfolder.h"
#include "core/trimspaces.h"

#include <QCoreApplication>

ChannelBinding BindDesignatedChannel(SearchOptions &options)
{
    // The installation's initial password lives in the program folder.
    const AccessSettings settings(ToolSettings());
    if (options.admin) {
        const PasswordInput input = ReadPassword(QStringLiteral("Administrator password: "), false);
        if (input.stopSignal != 0)
            return { ChannelBinding::Stopped,
                QStringLiteral("stopped while the administrator password was read"),
                input.stopSignal };
        if (!PasswordMatches(ReadStoredPassword(settings), input.password))
            return { ChannelBinding::PasswordWrong,
                QStringLiteral("the administrator password is wrong; nothing is listed") };
        return {};
    }
    const QString channel = ReadDesignatedChannel(settings);
    if (channel.isEmpty())
        return {};
    // Compared as the search compares channels: exactly, once trimmed of spaces.
    const QString asked = TrimSpaces(options.criteria.channel);
    if (!asked.isEmpty() && asked != channel)
        return { ChannelBinding::OtherChannelAsked,
            QStringLiteral("channel %1 is designated for this user; --channel %2 is not allowed "
                           "without --admin")
                .arg(channel, asked) };
    options.criteria.channel = channel;
    return {};
}

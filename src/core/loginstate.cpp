/*
 * Switches the login flag and channel lock together.
 */
#include "core/loginstate.h"

void LoginState::applyLogin()
{
    adminLoggedIn = true;
    channelLocked = false;
}

void LoginState::applyLogout()
{
    channelLocked = true;
    adminLoggedIn = false;
}

void LoginState::setDesignatedChannel(const QString &channel)
{
    designatedChannel = channel;
    // An empty channel lifts even a lock set by applyLogout.
    channelLocked = !channel.isEmpty();
}

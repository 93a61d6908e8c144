/*
 * Sets the login flag and the channel lock in appState() together, to opposite values.
 */
#include "access/loginstate.h"

#include "core/appstate.h"

namespace LoginState {

void ApplyLogin()
{
    appState().adminLoggedIn = true;
    appState().channelLocked = false;
}

void ApplyLogout()
{
    appState().channelLocked = true;
    appState().adminLoggedIn = false;
}

} // namespace LoginState

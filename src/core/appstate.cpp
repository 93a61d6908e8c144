/*
 * Builds the one shared AppState on first use; resetting assigns over it.
 */
#include "core/appstate.h"

AppState &appState()
{
    static AppState state;
    return state;
}

void resetAppState()
{
    appState() = AppState();
}

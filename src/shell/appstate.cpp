/*
 * Holds one program-wide state, built on first use and reset in place.
 */
#include "shell/appstate.h"

AppState &appState()
{
    static AppState state;
    return state;
}

void resetAppState()
{
    appState() = AppState();
}

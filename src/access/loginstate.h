#pragma once

/// What a login and a logout change in the shared state (appState()); the windows own the
/// captions and messages that go with them.
namespace LoginState {

/// A correct password from the main window: logged in, and the channel lock lifted.
void ApplyLogin();

/// Logout: the channel locks whatever the designated channel holds, and the login ends.
void ApplyLogout();

} // namespace LoginState

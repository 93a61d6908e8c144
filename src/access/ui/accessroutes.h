#pragma once

struct ClientContext;
struct LoginState;
class QPushButton;
class QWidget;

/// The main window's login button: Logout when the administrator is logged in, otherwise the
/// login form opened from the main window (modal); a login sets the button's caption.
void OpenLoginOrLogout(
    const ClientContext &context, LoginState &login, QPushButton *loginButton, QWidget *parent);

/// The settings form's designated-channel button: the login form (modal), which after a correct
/// password opens the designated-channel form. It never logs in.
void OpenDesignatedChannelRoute(const ClientContext &context, LoginState &login, QWidget *parent);

/// Locks the channel, ends the login, puts the button's caption back and says "Logout OK!".
void Logout(const ClientContext &context, LoginState &login, QPushButton *loginButton);

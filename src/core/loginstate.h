#pragma once

#include <QString>

/// Who is at the client in this run: whether the administrator is logged in, and the channel an
/// operator is limited to while the lock is on. Made once at start-up and handed to the windows.
struct LoginState {
    bool adminLoggedIn = false;
    bool channelLocked = false;
    QString designatedChannel;

    /// A correct password from the main window: logged in, and the channel lock lifted.
    void applyLogin();
    /// Logout: the channel locks whatever the designated channel holds, and the login ends.
    void applyLogout();
    /// The channel and its lock together: locked whenever a channel is set, also while logged in.
    void setDesignatedChannel(const QString &channel);
};

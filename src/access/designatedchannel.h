#pragma once

#include <QString>

class AccessSettings;
struct LoginState;

// The channel an operator is limited to is "Channel" of the per-user settings, mirrored in the
// run's LoginState with its lock.

struct ChannelSaveResult {
    enum Code { Ok, WriteFailed };
    Code code = Ok;
    QString message;
};

/// The stored channel without leading and trailing blanks; "" when none is stored.
QString ReadDesignatedChannel(const AccessSettings &settings);

/// Run when the main window starts: the stored channel into the login state, locked when set.
void LoadDesignatedChannel(const AccessSettings &settings, LoginState &login);

/// Sets the login state's channel (trimmed) and the lock, also while logged in, then writes it; an
/// empty channel is written as an empty value. The login state changes even when the write fails.
ChannelSaveResult SaveDesignatedChannel(
    const AccessSettings &settings, LoginState &login, const QString &channel);

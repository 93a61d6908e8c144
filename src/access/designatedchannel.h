#pragma once

#include <QString>

// The channel an operator is limited to is "Channel" of the per-user settings, mirrored in
// appState().designatedChannel with appState().channelLocked.

struct ChannelSaveResult {
    enum Code { Ok, WriteFailed };
    Code code = Ok;
    QString message;
};

/// The stored channel without leading and trailing blanks; "" when none is stored.
QString ReadDesignatedChannel();

/// Run when the main window starts: the stored channel into the shared state, locked when set.
void LoadDesignatedChannel();

/// Sets the shared channel (trimmed) and the lock, also while logged in, then writes it; an empty
/// channel is written as an empty value. The shared state changes even when the write fails.
ChannelSaveResult SaveDesignatedChannel(const QString &channel);

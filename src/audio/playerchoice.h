#pragma once

#include <QString>
#include <QtGlobal>

class PlaybackSettings;

/// The player that a double click uses, as read at start-up and changed by the settings form.
struct PlayerChoice {
    enum Type : qint32 { Embedded = 0, SystemDefault = 1, OtherPlayer = 2 };

    qint32 type = Embedded; // any other stored number plays with the embedded player
    QString otherPlayerPath; // "" starts nothing

    /// The stored choice (the other player's path cut as a 150-character buffer cuts it).
    static PlayerChoice Read(const PlaybackSettings &settings);
};

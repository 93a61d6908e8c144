/*
 * Takes the player type and the other player's path from the settings together.
 */
#include "audio/playerchoice.h"

#include "audio/playbacksettings.h"

PlayerChoice PlayerChoice::Read(const PlaybackSettings &settings)
{
    return { settings.playerType(), settings.otherPlayer() };
}

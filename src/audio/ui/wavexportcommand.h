#pragma once

#include <QString>

struct PlaybackWindowControls;

/// The popup menu's "Save as WAV": asks for a folder, starting in *lastFolder (set to the folder
/// picked) or else the home folder, and exports the recordings of the selected rows into it,
/// from the bottom row of the block up. Ends with "Save succeeds!" when every one was saved, or
/// else with one message saying how many were and naming each that was not, with the reason.
void SaveSelectedRecordsAsWav(const PlaybackWindowControls &controls, QString *lastFolder);

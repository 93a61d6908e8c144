#pragma once

struct PlaybackWindowControls;

/// The popup menu's "Save as WAV": asks for a folder and exports the recordings of the selected
/// rows into it, from the bottom row of the block up. Ends with "Save succeeds!", or with one
/// message naming the recordings that were missing or could not be saved.
void SaveSelectedRecordsAsWav(const PlaybackWindowControls &controls);

#pragma once

#include <QString>

class QObject;
struct ClientContext;
class WavExportRun;
struct PlaybackWindowControls;

/// The popup menu's "Save as WAV": asks for a folder, starting in *lastFolder (set to the folder
/// picked) or else the home folder, and starts exporting the recordings of the selected rows
/// into it, from the bottom row of the block up. Files in the folder under the WAV names that the
/// list does not name are written over only if the user says so, asked once with their count.
/// Returns the run, owned by parent, or null when nothing was started. The run ends with "Save
/// succeeds!" when every one was saved, or else with one message saying how many were and naming
/// each that was not, with the reason.
WavExportRun *SaveSelectedRecordsAsWav(const ClientContext &context,
    const PlaybackWindowControls &controls, QString *lastFolder, QObject *parent);

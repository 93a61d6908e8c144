#pragma once

class SettingsStore;

#include "convertresult.h"
#include "g726codec.h"

#include <QString>

/// The converter mode a recording needs from the last three characters of its path, compared
/// exactly: 1 for "TS2", 2 for "TS4", 0 when it is not converted (any other type, "ts2" too).
int RecordingDecodeMode(const QString &path);

/// The converter's work file: "Ts.lam" in the program folder, which ends in "/".
QString ConverterWorkFile(const QString &appFolder);

/// Converts a TS2 (mode 1) or TS4 (mode 2) recording to a WAV file through the work file
/// "Ts.lam" in the program folder, with the configured packing; the work file is gone afterwards.
ConvertResult ConvertRecordingToWav(
    const SettingsStore &settings, const QString &recording, int mode, const QString &wav);

/// The same two steps through a work file of its own in workFolder (ending in "/"), named as
/// the program's work files are, so an interrupt removes it and the next run in that folder
/// removes one a killed run left behind.
ConvertResult ConvertRecordingViaOwnWorkFile(const QString &recording, int mode, const QString &wav,
    const QString &workFolder, G726Packing packing);

/// The same two steps through the given work file and packing, which is removed at the end
/// whether or not anything was written to it.
ConvertResult ConvertRecordingViaWorkFile(const QString &recording, int mode, const QString &wav,
    const QString &workFile, G726Packing packing);

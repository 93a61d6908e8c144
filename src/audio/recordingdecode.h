#pragma once

class SettingsStore;

#include "convertresult.h"

#include <QString>

/// The converter mode a recording needs from the last three characters of its path, compared
/// exactly: 1 for "TS2", 2 for "TS4", 0 when it is not converted (any other type, "ts2" too).
int RecordingDecodeMode(const QString &path);

/// The converter's work file: "Ts.lam" in the program folder, which ends in "/".
QString ConverterWorkFile(const QString &appFolder);

/// The client's conversion of a TS2 (mode 1) or TS4 (mode 2) recording to a WAV file with the
/// configured packing; afterwards no "Ts.lam" is left in the program folder, whatever an
/// earlier run left there.
ConvertResult ConvertRecordingToWav(
    const SettingsStore &settings, const QString &recording, int mode, const QString &wav);

#pragma once

#include "convertresult.h"
#include "g726codec.h"

#include <QString>

/// Mode arguments of the converter: 1 for a 32 kbit/s (TS2) recording, 2 for 16 kbit/s (TS4).
constexpr int kModeTs2 = 1;
constexpr int kModeTs4 = 2;

/// Decodes a headerless G.726 recording into raw A-law bytes, one per sample, in fixed blocks.
/// The destination is created or emptied; on failure no partial regular file is left behind.
ConvertResult BF_G726ToG711(
    const QString &source, int mode, const QString &destination, G726Packing packing);

/// Turns raw 8 kHz A-law bytes into a 16-bit PCM, 8000 Hz, mono RIFF WAVE file, in fixed blocks.
ConvertResult BF_AlawToWave(const QString &source, const QString &destination);

/// Both steps in one pass without a work file; the WAV is byte for byte what the two steps give.
ConvertResult DecodeRecordingToWav(
    const QString &source, int mode, const QString &destination, G726Packing packing);

/// Copies a file unchanged in fixed blocks, as playback and export use a recording of another type.
ConvertResult CopyFileUnchanged(const QString &source, const QString &destination);

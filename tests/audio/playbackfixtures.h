#pragma once

#include <QString>

// Recordings on disk for the playback and export tests.
namespace PlaybackFixtures {

// Writes `seconds` of a voice-like signal: G.726 (RFC 3551 packing) for a path ending in "TS2"
// (4 bits) or "TS4" (2 bits), an A-law WAV for any other path. Creates missing folders.
bool writeRecording(const QString &path, int seconds, quint32 seed = 1);

// Samples of a WAV file by an independent reader; -1 when it is no 8 kHz mono WAV of A-law or
// 16-bit PCM.
qint64 wavSamples(const QString &path);

} // namespace PlaybackFixtures

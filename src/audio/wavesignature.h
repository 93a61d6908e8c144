#pragma once

#include <QString>

/// What the first twelve bytes of a file say about it.
enum class WaveSignature {
    Wave, // a RIFF (or RF64) container of the WAVE form
    NotWave, // readable, but something else
    Unreadable // missing, not a regular file, or not readable
};

/// Reads the container header of the file at path.
WaveSignature ReadWaveSignature(const QString &path);

#pragma once

#include "audio/g726codec.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Signals, G.726 fixtures and an independent WAV reader shared by the audio tests.
namespace AudioTestSupport {

// A voice-like test signal: harmonics of a gliding pitch under a syllable envelope.
QVector<qint16> speechLikeSignal(int samples, quint32 seed);

// Encodes with the codec's encoder, padding the input to whole bytes as it has no flush.
QByteArray encodeG726(const QVector<qint16> &signal, int bitsPerCode, G726Packing packing);

// The decoded reference for an exact comparison: A-law through spandsp, then linear.
QVector<qint16> decodeReference(const QByteArray &g726, int bitsPerCode, G726Packing packing);

struct WaveContents {
    QString error; // empty when the file is a 16-bit PCM, 8000 Hz, mono RIFF WAVE file
    QVector<qint16> samples;
};

// Parses a WAV file chunk by chunk without libsndfile, so the writer is checked independently.
WaveContents readWave(const QString &path);

// Signal-to-noise ratio in dB of `decoded` against `original`, from sample `skip` on.
double snrDb(const QVector<qint16> &original, const QVector<qint16> &decoded, int skip);

bool writeFile(const QString &path, const QByteArray &contents);
QByteArray readFile(const QString &path);

} // namespace AudioTestSupport

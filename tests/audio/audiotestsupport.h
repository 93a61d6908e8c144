#pragma once

#include "audio/g726codec.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Signals, G.726 fixtures and an independent WAV reader shared by the audio tests.
namespace AudioTestSupport {

// A voice-like test signal: harmonics of a gliding pitch under a syllable envelope.
QVector<qint16> speechLikeSignal(int samples, quint32 seed);

// Encodes with the codec's encoder, the last frame padded to a whole byte.
QByteArray encodeG726(const QVector<qint16> &signal, int bitsPerCode, G726Packing packing);

// The decoder's 16-bit samples, as the in-memory conversion hands them on.
QVector<qint16> decodeLinear(const QByteArray &g726, int bitsPerCode, G726Packing packing);

// The reference for an exact comparison with a saved WAV: the decoder's samples through A-law.
QVector<qint16> decodeReference(const QByteArray &g726, int bitsPerCode, G726Packing packing);

// G.711's A-law expansion, written out here so the product's tables are checked against it.
qint16 expandAlaw(quint8 alaw);

struct WaveContents {
    QString error; // empty when the file is an 8000 Hz mono RIFF WAVE of A-law or 16-bit PCM
    int formatTag = 0; // 6 for A-law, 1 for 16-bit PCM
    qint64 dataBytes = 0;
    QVector<qint16> samples; // linear, A-law expanded
};

// Parses a WAV file chunk by chunk without libsndfile, so the writer is checked independently.
WaveContents readWave(const QString &path);

// Signal-to-noise ratio in dB of `decoded` against `original`, from sample `skip` on.
double snrDb(const QVector<qint16> &original, const QVector<qint16> &decoded, int skip);

bool writeFile(const QString &path, const QByteArray &contents);
QByteArray readFile(const QString &path);

} // namespace AudioTestSupport

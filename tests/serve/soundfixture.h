#pragma once

#include "audio/converter.h"
#include "audio/pcmwaveheader.h"

#include <QFile>
#include <QLibrary>
#include <QRandomGenerator>
#include <QVector>
#include <QtEndian>

#include <sndfile.h>

// Sound files of other types than TS2 and TS4 for the service's routes, and libsndfile's own
// reading of them to check the service's answers against.
namespace SoundFixture {

struct Reading {
    int sampleRate = 0;
    int channels = 0;
    QVector<qint16> samples; // channels interleaved
};

// The file as libsndfile itself reads it, called here without the product's classes.
inline Reading LibsndfileReading(const QString &path)
{
    QLibrary library(QStringLiteral(MELKRADO_SNDFILE_LIBRARY));
    const auto open = reinterpret_cast<decltype(&::sf_open)>(library.resolve("sf_open"));
    const auto read
        = reinterpret_cast<decltype(&::sf_readf_short)>(library.resolve("sf_readf_short"));
    const auto close = reinterpret_cast<decltype(&::sf_close)>(library.resolve("sf_close"));
    Reading reading;
    SF_INFO info {};
    SNDFILE *file = open && read && close
        ? open(QFile::encodeName(path).constData(), SFM_READ, &info)
        : nullptr;
    if (!file)
        return reading;
    reading.sampleRate = info.samplerate;
    reading.channels = info.channels;
    reading.samples.resize(qsizetype(info.frames * info.channels));
    reading.samples.resize(
        qsizetype(read(file, reading.samples.data(), info.frames)) * info.channels);
    close(file);
    return reading;
}

// The samples of a WAV of 16-bit PCM, as the service sends them after its 44-byte header.
inline QVector<qint16> PcmSamples(const QByteArray &wave)
{
    QVector<qint16> samples((wave.size() - kPcmWaveHeaderBytes) / 2);
    qFromLittleEndian<qint16>(
        wave.constData() + kPcmWaveHeaderBytes, samples.size(), samples.data());
    return samples;
}

// A WAV of noise in 16-bit PCM at another rate and with more channels than the converter's.
inline bool MakePcmWave(const QString &path, quint32 sampleRate, quint16 channels, qint64 frames)
{
    QVector<qint16> samples(qsizetype(frames * channels));
    QRandomGenerator random(43);
    for (qint16 &sample : samples)
        sample = qint16(random.bounded(-20000, 20000));
    QByteArray bytes = PcmWaveHeader(samples.size(), sampleRate, channels);
    bytes.resize(bytes.size() + samples.size() * 2);
    qToLittleEndian<qint16>(
        samples.constData(), samples.size(), bytes.data() + kPcmWaveHeaderBytes);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The client's own WAV of a TS2 recording: A-law, 8000 Hz, mono, as Save as WAV writes it.
inline bool MakeAlawWave(const QString &ts2, const QString &path)
{
    return ConvertRecordingToWav(ts2, kModeTs2, path, G726Packing::Rfc3551).ok();
}

} // namespace SoundFixture

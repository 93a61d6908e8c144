#pragma once

#include <QByteArray>
#include <QtGlobal>

/// The bytes of the header that opens a WAV file of 16-bit samples, as the converter writes one
/// (8000 Hz, mono): the data follows it at once.
constexpr qint64 kPcmWaveHeaderBytes = 44;

/// The length of such a WAV file of samples samples (of every channel).
constexpr qint64 PcmWaveBytes(qint64 samples)
{
    return kPcmWaveHeaderBytes + samples * 2;
}

/// The header of such a file of samples samples, the same bytes the converter writes for it, so
/// a WAV can be sent before its samples are decoded; empty when the samples are more than its
/// 32-bit sizes can tell. Another rate or more channels (samples interleaved) for a sound
/// decoded from a file of that shape.
QByteArray PcmWaveHeader(qint64 samples, quint32 sampleRate = 8000, quint16 channels = 1);

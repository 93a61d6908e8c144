/*
 * Builds the 44 header bytes field by field, every number least significant byte first as WAV
 * wants.
 */
#include "pcmwaveheader.h"

namespace {

constexpr quint16 kBytesPerSample = 2;

void AppendLittleEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray PcmWaveHeader(qint64 samples, quint32 sampleRate, quint16 channels)
{
    const qint64 dataBytes = samples * kBytesPerSample;
    // The size after "RIFF" counts everything behind its own field, the data plus 36, and must fit
    // 32 bits. For 8000 mono samples dataBytes is 16000 and that size 16036.
    if (samples < 0 || channels == 0
        || dataBytes > qint64(0xFFFFFFFFLL) - (kPcmWaveHeaderBytes - 8))
        return {};
    QByteArray header = "RIFF";
    AppendLittleEndian(header, quint32(dataBytes + kPcmWaveHeaderBytes - 8), 4);
    header += "WAVEfmt ";
    AppendLittleEndian(header, 16, 4); // the format chunk's size
    AppendLittleEndian(header, 1, 2); // PCM
    AppendLittleEndian(header, channels, 2);
    AppendLittleEndian(header, sampleRate, 4);
    // At 8000 Hz mono this is 16000, with 2 bytes a frame.
    AppendLittleEndian(header, sampleRate * channels * kBytesPerSample, 4); // bytes a second
    AppendLittleEndian(header, channels * kBytesPerSample, 2); // bytes a frame
    AppendLittleEndian(header, 16, 2); // bits a sample
    header += "data";
    AppendLittleEndian(header, quint32(dataBytes), 4);
    return header;
}

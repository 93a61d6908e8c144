#pragma once

#include "fuzzinput.h"

#include "audio/converter.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

// The converter on arbitrary recording bytes: the WAV file and the decoding in memory agree byte
// for byte, the sizes follow from the input, an unknown mode writes nothing, and a plain copy is
// exact. Each check gives the invariant that an input broke, or nullptr.
namespace ConverterChecks {

// RIFF, fmt with its extension size, fact and data headers, as libsndfile writes an A-law WAV.
constexpr qint64 kWaveHeaderBytes = 58;

// A file that cannot be opened reads as empty, just like an empty file, so callers check success
// or size first.
inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline ConvertResult DecodeToMemory(
    const QString &folder, int mode, G726Packing packing, QByteArray *alaw)
{
    return DecodeRecording(
        folder + "/in", mode, packing, SampleFormat::Alaw, [alaw](const DecodedBlock &block) {
            alaw->append(reinterpret_cast<const char *>(block.alaw()), block.samples);
            return true;
        });
}

inline const char *CheckInvalidMode(const QString &folder, int mode, G726Packing packing)
{
    QByteArray alaw;
    const ConvertResult wav
        = ConvertRecordingToWav(folder + "/in", mode, folder + "/one.wav", packing);
    const ConvertResult memory = DecodeToMemory(folder, mode, packing, &alaw);
    if (wav.code != ConvertResult::InvalidMode || memory.code != ConvertResult::InvalidMode)
        return "an unknown mode is refused";
    if (QFile::exists(folder + "/one.wav") || !alaw.isEmpty())
        return "a refused mode writes nothing";
    return nullptr;
}

inline const char *CheckConversions(
    const QString &folder, qint64 inputBytes, int mode, G726Packing packing)
{
    QByteArray alaw;
    const ConvertResult wav
        = ConvertRecordingToWav(folder + "/in", mode, folder + "/one.wav", packing);
    const ConvertResult memory = DecodeToMemory(folder, mode, packing, &alaw);
    if (!wav.ok() || !memory.ok())
        return "every conversion of readable bytes succeeds";
    const qint64 samples = inputBytes * 8 / (mode == kModeTs2 ? 4 : 2);
    if (alaw.size() != samples)
        return "one A-law byte per code word";
    const QByteArray wave = ReadBytes(folder + "/one.wav");
    if (wave.size() != kWaveHeaderBytes + samples)
        return "A-law samples behind one header";
    if (wave.mid(kWaveHeaderBytes) != alaw)
        return "the WAV holds what the decoding in memory gives";
    return nullptr;
}

/// Input: a selector byte (packing, mode), then the recording's bytes. Works in folder.
inline const char *CheckInput(const uint8_t *data, size_t size, const QString &folder)
{
    FuzzInput input(data, size);
    const int selector = input.byte();
    const QByteArray recording = input.rest();
    const G726Packing packing = (selector & 1) ? G726Packing::Aal2 : G726Packing::Rfc3551;
    const int mode = (selector >> 1) % 8 == 7 ? selector >> 4 : kModeTs2 + (selector >> 1) % 2;
    for (const char *output : { "/one.wav", "/copy" })
        QFile::remove(folder + QLatin1String(output));
    QFile file(folder + "/in");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(recording) != recording.size())
        return "the input file can be written";
    file.close();
    const char *broken = (mode != kModeTs2 && mode != kModeTs4)
        ? CheckInvalidMode(folder, mode, packing)
        : CheckConversions(folder, recording.size(), mode, packing);
    if (broken)
        return broken;
    if (!CopyFileUnchanged(folder + "/in", folder + "/copy").ok()
        || ReadBytes(folder + "/copy") != recording)
        return "a copy is exact";
    return nullptr;
}

} // namespace ConverterChecks

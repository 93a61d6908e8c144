#pragma once

#include "convertresult.h"
#include "g726codec.h"

#include <QString>

#include <atomic>
#include <functional>

/// Mode arguments of the converter: 1 for a 32 kbit/s (TS2) recording, 2 for 16 kbit/s (TS4).
constexpr int kModeTs2 = 1;
constexpr int kModeTs4 = 2;

/// How decoded audio is handed on: 16-bit linear samples, or G.711 A-law bytes (one a sample).
enum class SampleFormat { Linear16, Alaw };

/// One block of a decoded recording, valid during the call that hands it on only.
struct DecodedBlock {
    SampleFormat format = SampleFormat::Linear16;
    const void *data = nullptr; // `samples` samples in `format`
    qsizetype samples = 0;

    const qint16 *linear() const { return static_cast<const qint16 *>(data); }
    const quint8 *alaw() const { return static_cast<const quint8 *>(data); }
    qsizetype bytes() const { return format == SampleFormat::Alaw ? samples : samples * 2; }
};

/// Takes the blocks in order; false ends the decoding as stopped.
using DecodedBlockSink = std::function<bool(const DecodedBlock &block)>;

/// The samples a recording of this many bytes decodes to in mode 1 (TS2) or 2 (TS4); 0 for any
/// other mode.
qint64 DecodedSampleCount(qint64 recordingBytes, int mode);

/// Whether a recording of this many bytes in mode 1 (TS2) or 2 (TS4) holds less than a second
/// of sound: playback and Save as WAV tell it as empty or damaged.
bool IsEmptyOrDamagedRecording(qint64 recordingBytes, int mode);

/// Decodes a headerless G.726 recording (mode 1 or 2) and hands it to `sink` in blocks of a
/// fixed size, so memory stays flat for any length of call. `stop`, when given, is read between
/// blocks; a stop or a sink's false ends it with the code Stopped.
ConvertResult DecodeRecording(const QString &recording, int mode, G726Packing packing,
    SampleFormat format, const DecodedBlockSink &sink, const std::atomic<bool> *stop = nullptr);

/// The one conversion of a recording into a WAV file, for playback, Save as WAV and the tool:
/// A-law samples (format tag 6), 8000 Hz, mono, so the file weighs the 8000 bytes a second that
/// the call list reckons a WAV's duration by; 16-bit samples only for a listener whose player
/// takes nothing else. The WAV is written under a work name beside it and put in place when
/// complete; on failure or a stop no partial file is left behind.
ConvertResult ConvertRecordingToWav(const QString &recording, int mode, const QString &wav,
    G726Packing packing, const std::atomic<bool> *stop = nullptr,
    SampleFormat samples = SampleFormat::Alaw);

/// Copies a file unchanged in fixed blocks, as playback and export use a recording of another type.
ConvertResult CopyFileUnchanged(const QString &source, const QString &destination);

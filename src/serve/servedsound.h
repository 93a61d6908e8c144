#pragma once

#include "audio/converter.h"
#include "audio/convertresult.h"
#include "audio/g726codec.h"
#include "serve/httpexchange.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

/// What a served recording is heard as: 16-bit samples, decoded by the one converter for a TS2
/// or TS4 recording (8000 Hz, mono), or read by libsndfile, at the file's own rate and channels,
/// for a recording of another type that is a sound file (the client plays and saves those as
/// they are).
struct ServedSound {
    int mode = 0; // kModeTs2 or kModeTs4; 0 for a sound file
    int sampleRate = 8000;
    int channels = 1;
    qint64 frames = 0; // a frame holds one sample of each channel

    qint64 samples() const { return frames * channels; }
};

/// How the recording at path (raw) of size bytes, open on descriptor, is heard. Nothing, with
/// *refusal set, for a TS2 or TS4 recording of less than a second (empty or damaged), as
/// playback tells it, and for one of another type that is no sound file libsndfile reads: 422
/// both; 500 when libsndfile cannot be loaded.
std::optional<ServedSound> ServedSoundOf(
    const QByteArray &path, int descriptor, qint64 size, HttpResponse *refusal);

/// Hands the sound's 16-bit samples (channels interleaved) of the file at recording to sink
/// in blocks, for the audio and the waveform alike; stop is read between blocks.
ConvertResult DecodeServedSound(const QString &recording, const ServedSound &sound,
    G726Packing packing, const DecodedBlockSink &sink, const std::atomic<bool> *stop = nullptr);

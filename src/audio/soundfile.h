#pragma once

#include "convertresult.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

struct SndfileFunctions;
struct sf_private_tag;

/// What a sound file read by libsndfile holds.
struct SoundFileShape {
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0; // a frame holds one sample of each channel
};

/// libsndfile on a descriptor the caller opened and closes: an 8 kHz mono WAV out, or any sound
/// file it reads in as 16-bit samples.
class SoundFile {
public:
    enum class WaveEncoding { Pcm16, Alaw };

    SoundFile();
    /// The same, with libsndfile opened by libraryFile instead of the file the program was built
    /// with.
    explicit SoundFile(const QByteArray &libraryFile);
    ~SoundFile();
    SoundFile(const SoundFile &) = delete;
    SoundFile &operator=(const SoundFile &) = delete;

    /// Writes a RIFF WAVE file at 8000 Hz, mono; the header is completed by close(). Data
    /// expected past the 32-bit sizes of a RIFF header is written as RF64, so every reader
    /// sees its true length.
    ConvertResult openWaveWriter(int descriptor, const QString &path,
        WaveEncoding encoding = WaveEncoding::Pcm16, qint64 expectedDataBytes = 0);
    /// Writes linear samples, in the file's encoding.
    ConvertResult write(const qint16 *samples, qint64 count);
    /// Writes A-law bytes as they are, into a file opened with the A-law encoding.
    ConvertResult writeAlaw(const quint8 *alaw, qint64 count);
    /// Reads the sound file from the descriptor's start (WAV of A-law, u-law or PCM, and every
    /// other type libsndfile knows); SourceUnreadable when it is none.
    ConvertResult openReader(int descriptor, const QString &path, SoundFileShape *shape);
    /// Reads up to frames frames of 16-bit samples, the channels interleaved, into samples;
    /// the frames read, 0 at the end, or a failure with *result set.
    qint64 readFrames(qint16 *samples, qint64 frames, ConvertResult *result);

    /// Finishes the file; the descriptor stays open for its owner.
    ConvertResult close();

private:
    ConvertResult open(int descriptor, const QString &path, int format);
    ConvertResult failure(ConvertResult::Code code, int error) const;

    std::unique_ptr<const SndfileFunctions> m_sndfile;
    sf_private_tag *m_file = nullptr;
    QString m_path;
};

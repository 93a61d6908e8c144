#pragma once

#include "convertresult.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

struct SndfileFunctions;
struct sf_private_tag;

/// libsndfile on a descriptor the caller opened and closes: an 8 kHz mono WAV out.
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
    /// Finishes the file; the descriptor stays open for its owner.
    ConvertResult close();

private:
    ConvertResult open(int descriptor, const QString &path, int format);
    ConvertResult failure(ConvertResult::Code code, int error) const;

    std::unique_ptr<const SndfileFunctions> m_sndfile;
    sf_private_tag *m_file = nullptr;
    QString m_path;
};

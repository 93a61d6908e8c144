/*
 * Writes 8 kHz mono WAV files and reads sound files through a libsndfile loaded at run time. An
 * open function must succeed before samples are read or written, and close() tells whether a
 * written file was completed. The descriptor stays the caller's throughout. Failures carry the
 * system's text when errno was set, otherwise libsndfile's own.
 */
#include "soundfile.h"

#include "posixfile.h"

#include "audio/sndfilefunctions.h"

#include <cerrno>

namespace {

constexpr int kSampleRate = 8000;

ConvertResult::Code writeCode(int error)
{
    // A used-up disk quota (EDQUOT) is reported like a full disk.
    return (error == ENOSPC || error == EDQUOT) ? ConvertResult::DiskFull
                                                : ConvertResult::WriteFailed;
}

} // namespace

SoundFile::SoundFile()
    : SoundFile(QByteArrayLiteral(MELKRADO_SNDFILE_LIBRARY))
{
}

SoundFile::SoundFile(const QByteArray &libraryFile)
    : m_sndfile(std::make_unique<const SndfileFunctions>(libraryFile))
{
}

SoundFile::~SoundFile()
{
    // The outcome is lost here, so a writer must call close() itself to learn of a late write
    // error.
    if (m_file)
        m_sndfile->sf_close(m_file);
}

ConvertResult SoundFile::openWaveWriter(
    int descriptor, const QString &path, WaveEncoding encoding, qint64 expectedDataBytes)
{
    // The RIFF size counts the data and the 36 bytes of header after it, in 32 bits.
    constexpr qint64 kMostRiffData = 0xFFFFFFFFLL - 36;
    const int subtype = encoding == WaveEncoding::Alaw ? SF_FORMAT_ALAW : SF_FORMAT_PCM_16;
    // The limit is 4294967295 - 36 = 4294967259 bytes: that many still give a plain WAV, one more
    // gives RF64. The default expectation of 0 gives a plain WAV.
    const int container = expectedDataBytes > kMostRiffData ? SF_FORMAT_RF64 : SF_FORMAT_WAV;
    return open(descriptor, path, container | subtype);
}

ConvertResult SoundFile::open(int descriptor, const QString &path, int format)
{
    m_path = path;
    const RuntimeLibrary &library = m_sndfile->library;
    // Checked before the first call, because without the library the function pointers lead
    // nowhere.
    if (!library.isLoaded())
        return ConvertResult::failure(ConvertResult::LibraryUnavailable,
            QString::fromLocal8Bit(library.fileName()), library.failure());
    SF_INFO info {};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = format;
    // Cleared so that an old errno is not taken for the cause; if it is still 0 after a failure,
    // failure() uses libsndfile's text.
    errno = 0;
    // SF_FALSE keeps sf_close() from closing the caller's descriptor.
    m_file = m_sndfile->sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (m_file)
        return ConvertResult::success();
    const int error = errno;
    return failure(writeCode(error), error);
}

ConvertResult SoundFile::openReader(int descriptor, const QString &path, SoundFileShape *shape)
{
    m_path = path;
    const RuntimeLibrary &library = m_sndfile->library;
    if (!library.isLoaded())
        return ConvertResult::failure(ConvertResult::LibraryUnavailable,
            QString::fromLocal8Bit(library.fileName()), library.failure());
    // libsndfile wants the format field zero when reading, and fills in the rest from the file's
    // header.
    SF_INFO info {};
    m_file = m_sndfile->sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
    // libsndfile's own text says why it is no sound file it reads.
    if (!m_file)
        return failure(ConvertResult::SourceUnreadable, 0);
    *shape = { info.samplerate, info.channels, qint64(info.frames) };
    return ConvertResult::success();
}

qint64 SoundFile::readFrames(qint16 *samples, qint64 frames, ConvertResult *result)
{
    errno = 0;
    // The buffer must hold frames times channels samples: 1000 stereo frames need room for 2000.
    const sf_count_t count = m_sndfile->sf_readf_short(m_file, samples, frames);
    // Frames already read are returned even if an error followed them. A count of 0 means the end
    // only when no error is set.
    if (count > 0 || m_sndfile->sf_error(m_file) == SF_ERR_NO_ERROR)
        return qint64(count);
    *result = failure(ConvertResult::SourceUnreadable, errno);
    return -1;
}

ConvertResult SoundFile::write(const qint16 *samples, qint64 count)
{
    errno = 0;
    // A partial write counts as a failure and is not continued.
    if (m_sndfile->sf_write_short(m_file, samples, count) == count)
        return ConvertResult::success();
    const int error = errno;
    return failure(writeCode(error), error);
}

ConvertResult SoundFile::writeAlaw(const quint8 *alaw, qint64 count)
{
    errno = 0;
    // sf_write_raw() counts bytes; A-law in mono has one byte per sample, so count is both.
    if (m_sndfile->sf_write_raw(m_file, alaw, count) == count)
        return ConvertResult::success();
    const int error = errno;
    return failure(writeCode(error), error);
}

ConvertResult SoundFile::close()
{
    if (!m_file)
        return ConvertResult::success();
    errno = 0;
    const int status = m_sndfile->sf_close(m_file);
    const int error = errno;
    // Cleared whatever the status, so that neither a second close() nor the destructor closes the
    // handle again.
    m_file = nullptr;
    if (status == 0)
        return ConvertResult::success();
    return failure(writeCode(error), error);
}

// When an open has failed, m_file is null, and sf_strerror() then gives the text of that failed
// open.
ConvertResult SoundFile::failure(ConvertResult::Code code, int error) const
{
    // libsndfile's own text names format problems; errno names the system's.
    const QString reason = error != 0 ? SystemErrorText(error)
                                      : QString::fromLocal8Bit(m_sndfile->sf_strerror(m_file));
    return ConvertResult::failure(code, m_path, reason);
}

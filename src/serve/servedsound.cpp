#include "serve/servedsound.h"

#include "audio/posixfile.h"
#include "audio/recordingdecode.h"
#include "audio/soundfile.h"
#include "core/pathtext.h"
#include "serve/serviceanswer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Frames read from a sound file at a time: what one decoding holds in memory.
constexpr qint64 kBlockFrames = 4096;
// More channels than a browser is sure to play are not served.
constexpr int kMostChannels = 8;

// A fresh open of the file the path names (for a descriptor's /proc path, the very file), read
// from its start whatever the descriptor's offset; -1 when it cannot be opened.
int OpenFromStart(const QString &path)
{
    return ::open(PathText::ToBytes(path).constData(), O_RDONLY | O_CLOEXEC);
}

ConvertResult OpenFailure(const QString &path)
{
    return ConvertResult::failure(ConvertResult::SourceUnreadable, path, SystemErrorText(errno));
}

// Reads the sound file on fd to its end, or until the sink or stop ends it.
ConvertResult ReadSoundFile(int fd, const QString &recording, const ServedSound &sound,
    const DecodedBlockSink &sink, const std::atomic<bool> *stop)
{
    SoundFile file;
    SoundFileShape shape;
    ConvertResult result = file.openReader(fd, recording, &shape);
    if (!result.ok())
        return result;
    if (shape.channels != sound.channels)
        return ConvertResult::failure(ConvertResult::SourceUnreadable, recording,
            QStringLiteral("the file changed while it was read"));
    std::vector<qint16> samples(size_t(kBlockFrames * sound.channels));
    for (;;) {
        if (stop && *stop)
            return ConvertResult::failure(ConvertResult::Stopped, recording);
        const qint64 frames = file.readFrames(samples.data(), kBlockFrames, &result);
        if (frames <= 0)
            return frames == 0 ? file.close() : result;
        if (!sink({ SampleFormat::Linear16, samples.data(), frames * sound.channels }))
            return ConvertResult::failure(ConvertResult::Stopped, recording);
    }
}

HttpResponse NotHeard(const ConvertResult &result)
{
    std::fprintf(stderr, "melkrado serve: %s\n", result.message.toLocal8Bit().constData());
    if (result.code == ConvertResult::LibraryUnavailable)
        return ErrorAnswer(500, QStringLiteral("the service cannot decode recordings now"));
    return ErrorAnswer(422,
        QStringLiteral("the recording is neither TS2 nor TS4 nor a sound file that can be read"));
}

// The shape of a recording of another type than TS2 and TS4, when libsndfile reads it.
std::optional<ServedSound> SoundFileOf(int descriptor, HttpResponse *refusal)
{
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    const int fd = OpenFromStart(path);
    SoundFile file;
    SoundFileShape shape;
    ConvertResult result = fd >= 0 ? file.openReader(fd, path, &shape) : OpenFailure(path);
    if (result.ok()
        && (shape.sampleRate <= 0 || shape.channels <= 0 || shape.frames < 0
            || shape.channels > kMostChannels))
        result = ConvertResult::failure(ConvertResult::SourceUnreadable, path,
            QStringLiteral("%1 channels at %2 Hz").arg(shape.channels).arg(shape.sampleRate));
    file.close();
    if (fd >= 0)
        ::close(fd);
    if (!result.ok()) {
        *refusal = NotHeard(result);
        return std::nullopt;
    }
    return ServedSound { 0, shape.sampleRate, shape.channels, shape.frames };
}

} // namespace

std::optional<ServedSound> ServedSoundOf(
    const QByteArray &path, int descriptor, qint64 size, HttpResponse *refusal)
{
    const int mode = RecordingDecodeMode(PathText::FromBytes(path));
    if (mode == 0)
        return SoundFileOf(descriptor, refusal);
    if (IsEmptyOrDamagedRecording(size, mode)) {
        *refusal = ErrorAnswer(422, QStringLiteral("the recording is empty or damaged"));
        return std::nullopt;
    }
    return ServedSound { mode, 8000, 1, DecodedSampleCount(size, mode) };
}

ConvertResult DecodeServedSound(const QString &recording, const ServedSound &sound,
    G726Packing packing, const DecodedBlockSink &sink, const std::atomic<bool> *stop)
{
    if (sound.mode != 0)
        return DecodeRecording(recording, sound.mode, packing, SampleFormat::Linear16, sink, stop);
    const int fd = OpenFromStart(recording);
    if (fd < 0)
        return OpenFailure(recording);
    const ConvertResult result = ReadSoundFile(fd, recording, sound, sink, stop);
    ::close(fd);
    return result;
}

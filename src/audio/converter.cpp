/*
 * Turns headerless G.726 recordings into sample blocks or WAV files, and copies other files as
 * they are. Each path reads fixed blocks from a PosixFile; decoding passes them through one
 * G726Codec, whose state must carry over from block to block, and hands them to a sink, which for
 * a WAV is a SoundFile writer on the output's descriptor. The calls that write a file share
 * openPair() at the start and finish() at the end, so that a failure after opening discards the
 * output.
 */
#include "converter.h"

#include "alaw.h"
#include "posixfile.h"
#include "soundfile.h"

#include <sys/stat.h>

#include <vector>

namespace {

// Input is read in blocks of this many bytes, so memory stays flat for any length of call.
constexpr qint64 kBlockBytes = 32 * 1024;

// The 0 for an unknown mode makes G726Codec invalid and DecodedSampleCount() 0, so no caller
// divides by it.
int bitsForMode(int mode)
{
    return mode == kModeTs2 ? 4 : mode == kModeTs4 ? 2 : 0;
}

// Why a codec could not be made: libavcodec is missing, or the mode names no rate.
ConvertResult codecFailure(const G726Codec &codec, int mode)
{
    // A rate the codec refuses leaves libraryStatus() a success, so a failure here can only be the
    // library's.
    if (!codec.libraryStatus().ok())
        return codec.libraryStatus();
    return ConvertResult::failure(ConvertResult::InvalidMode, QString::number(mode));
}

// Opens the source first so that a missing recording never empties the destination, and
// refuses to write over the source itself, which emptying the destination would destroy.
ConvertResult openPair(
    PosixFile &in, const QString &source, PosixFile &out, const QString &destination)
{
    ConvertResult result = in.openForReading(source);
    if (result.ok() && in.isSameFileAs(destination))
        return ConvertResult::failure(ConvertResult::DestinationIsSource, destination);
    return result.ok() ? out.openForWriting(destination) : result;
}

// Closing can fail too, so its result is judged before the output is kept; whatever failed first
// is what the caller gets.
ConvertResult finish(ConvertResult result, PosixFile &out)
{
    if (result.ok())
        result = out.close();
    if (!result.ok())
        out.discard();
    return result;
}

qint64 sourceBytes(PosixFile &in)
{
    struct stat info { };
    return ::fstat(in.descriptor(), &info) == 0 ? qint64(info.st_size) : 0;
}

// Feeds every block of the open G.726 source through the codec to the sink.
ConvertResult decodeBlocks(PosixFile &in, G726Codec &codec, SampleFormat format,
    const DecodedBlockSink &sink, const std::atomic<bool> *stop)
{
    std::vector<char> block(kBlockBytes);
    // Sized for a full block: 32768 bytes give 65536 samples at 4 bits and 131072 at 2.
    std::vector<qint16> linear(size_t(codec.samplesFor(kBlockBytes)));
    std::vector<quint8> alaw(format == SampleFormat::Alaw ? linear.size() : 0);
    ConvertResult result;
    for (;;) {
        // Relaxed order is enough, as the flag guards no other data.
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return ConvertResult::failure(ConvertResult::Stopped, in.path());
        const qint64 count = in.read(block.data(), kBlockBytes, &result);
        // Both the end of the file and a read error stop here; result tells them apart.
        if (count <= 0)
            return result;
        DecodedBlock decoded { format, linear.data(), 0 };
        decoded.samples = codec.decode(
            reinterpret_cast<const quint8 *>(block.data()), int(count), linear.data());
        if (format == SampleFormat::Alaw) {
            Alaw::FromLinear(linear.data(), decoded.samples, alaw.data());
            decoded.data = alaw.data();
        }
        if (!sink(decoded))
            return ConvertResult::failure(ConvertResult::Stopped, in.path());
    }
}

ConvertResult copyBlocks(PosixFile &in, PosixFile &out)
{
    std::vector<char> block(kBlockBytes);
    ConvertResult result;
    for (;;) {
        const qint64 count = in.read(block.data(), kBlockBytes, &result);
        if (count <= 0)
            return result;
        result = out.writeAll(block.data(), count);
        if (!result.ok())
            return result;
    }
}

// Decodes the open source into a WAV on the open output; a write failure wins over the stop it
// causes.
ConvertResult writeWave(PosixFile &in, PosixFile &out, G726Codec &codec, int mode,
    SampleFormat format, const std::atomic<bool> *stop)
{
    const bool alaw = format == SampleFormat::Alaw;
    SoundFile writer;
    // The last argument is the size of the data in bytes: 8000 bytes in mode 1 are 16000 samples,
    // so 16000 bytes of A-law or 32000 of 16-bit.
    ConvertResult result = writer.openWaveWriter(out.descriptor(), out.path(),
        alaw ? SoundFile::WaveEncoding::Alaw : SoundFile::WaveEncoding::Pcm16,
        DecodedSampleCount(sourceBytes(in), mode) * (alaw ? 1 : 2));
    ConvertResult written;
    if (result.ok())
        result = decodeBlocks(
            in, codec, format,
            [&](const DecodedBlock &block) {
                written = alaw ? writer.writeAlaw(block.alaw(), block.samples)
                               : writer.write(block.linear(), block.samples);
                return written.ok();
            },
            stop);
    if (!written.ok())
        result = written;
    // Closed even after a failure, and before finish() closes the descriptor it writes to; its own
    // error counts only when nothing failed earlier.
    const ConvertResult closed = writer.close();
    return result.ok() ? closed : result;
}

} // namespace

qint64 DecodedSampleCount(qint64 recordingBytes, int mode)
{
    const int bits = bitsForMode(mode);
    return bits == 0 ? 0 : recordingBytes * 8 / bits;
}

bool IsEmptyOrDamagedRecording(qint64 recordingBytes, int mode)
{
    // At 8000 samples a second, anything under 4000 bytes in mode 1 or 2000 in mode 2 is too
    // short; an unknown mode counts 0 samples and so is true as well.
    constexpr qint64 kSamplesPerSecond = 8000;
    return DecodedSampleCount(recordingBytes, mode) < kSamplesPerSecond;
}

ConvertResult DecodeRecording(const QString &recording, int mode, G726Packing packing,
    SampleFormat format, const DecodedBlockSink &sink, const std::atomic<bool> *stop)
{
    G726Codec codec(bitsForMode(mode), packing);
    if (!codec.isValid())
        return codecFailure(codec, mode);
    PosixFile in;
    const ConvertResult result = in.openForReading(recording);
    return result.ok() ? decodeBlocks(in, codec, format, sink, stop) : result;
}

ConvertResult ConvertRecordingToWav(const QString &recording, int mode, const QString &wav,
    G726Packing packing, const std::atomic<bool> *stop, SampleFormat samples)
{
    G726Codec codec(bitsForMode(mode), packing);
    if (!codec.isValid())
        return codecFailure(codec, mode);
    // The codec is checked first, so a bad mode or a missing library leaves the destination
    // untouched.
    PosixFile in, out;
    ConvertResult result = openPair(in, recording, out, wav);
    if (!result.ok())
        return result;
    return finish(writeWave(in, out, codec, mode, samples, stop), out);
}

ConvertResult CopyFileUnchanged(const QString &source, const QString &destination)
{
    PosixFile in, out;
    ConvertResult result = openPair(in, source, out, destination);
    if (!result.ok())
        return result;
    return finish(copyBlocks(in, out), out);
}

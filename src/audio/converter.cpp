/*
 * Converts recordings by pumping fixed-size blocks from a source file to a destination file. Each
 * public function keeps one order: make the codec where one is needed, open both files through
 * openPair, run a block loop, then pass the outcome to finish, which closes or discards the
 * destination. A loop stops at its first failure and returns it, so the caller learns the earliest
 * cause. WAVE output puts a SoundFile writer on the destination's descriptor, and writeWaveFrom
 * closes that writer before finish closes the file.
 */
#include "converter.h"

#include "posixfile.h"
#include "soundfile.h"

#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {

// Input is read in blocks of this many bytes, so memory stays flat for any length of call.
constexpr qint64 kBlockBytes = 32 * 1024;
// Samples that one block of the densest input (2-bit code words) decodes to.
constexpr qint64 kMaxBlockSamples = kBlockBytes * 4;

int bitsForMode(int mode)
{
    // The 0 for an unknown mode is a width G726Codec rejects, which is how a bad mode becomes
    // InvalidMode.
    return mode == kModeTs2 ? 4 : mode == kModeTs4 ? 2 : 0;
}

// Why a codec could not be made: spandsp is missing, or the mode names no rate.
ConvertResult codecFailure(const G726Codec &codec, int mode)
{
    // The library is asked first because its status stays a success when the width alone was
    // wrong.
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

ConvertResult finish(ConvertResult result, PosixFile &out)
{
    // Closing can itself report a failed write, so its result counts as part of the conversion and
    // also leads to the discard.
    if (result.ok())
        result = out.close();
    if (!result.ok())
        out.discard();
    return result;
}

// Feeds every block of the G.726 source through the codec to `sink(alaw, samples)`.
template <typename Sink> ConvertResult decodeBlocks(PosixFile &in, G726Codec &codec, Sink sink)
{
    std::vector<char> block(kBlockBytes);
    // Sized for the worst case: 32768 bytes of 2-bit codes give 131072 samples, while 4-bit codes
    // fill half of that.
    std::vector<quint8> alaw(kMaxBlockSamples);
    ConvertResult result;
    for (;;) {
        const qint64 count = in.read(block.data(), kBlockBytes, &result);
        // End of input and a read error both leave here; result, which read was given, tells them
        // apart.
        if (count <= 0)
            return result;
        const int samples = codec.decodeToAlaw(
            reinterpret_cast<const quint8 *>(block.data()), int(count), alaw.data());
        result = sink(alaw.data(), samples);
        if (!result.ok())
            return result;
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

ConvertResult transcodeSamples(SoundFile &reader, SoundFile &writer)
{
    // This counts samples, not bytes, so the buffer takes 64 KiB.
    std::vector<qint16> samples(kBlockBytes);
    ConvertResult result;
    for (;;) {
        const qint64 count = reader.read(samples.data(), qint64(samples.size()), &result);
        if (count <= 0)
            return result;
        result = writer.write(samples.data(), count);
        if (!result.ok())
            return result;
    }
}

// The 16-bit samples' bytes that samplesPerByte samples for each byte of the source give.
qint64 ExpectedWaveBytes(PosixFile &in, int samplesPerByte)
{
    struct stat info { };
    // For example, 1000 bytes at 4 samples per byte give 8000 bytes of 16-bit samples. A failed
    // fstat gives 0 instead of an error.
    return ::fstat(in.descriptor(), &info) == 0 ? qint64(info.st_size) * samplesPerByte * 2 : 0;
}

ConvertResult writeWaveFrom(
    PosixFile &out, qint64 expectedBytes, const std::function<ConvertResult(SoundFile &)> &fill)
{
    SoundFile writer;
    ConvertResult result = writer.openWaveWriter(
        out.descriptor(), out.path(), SoundFile::WaveEncoding::Pcm16, expectedBytes);
    if (result.ok())
        result = fill(writer);
    // The writer is closed even after a failed fill, but a close error is reported only when
    // nothing failed earlier.
    const ConvertResult closed = writer.close();
    return result.ok() ? closed : result;
}

} // namespace

ConvertResult BF_G726ToG711(
    const QString &source, int mode, const QString &destination, G726Packing packing)
{
    // The codec comes before the files, so a bad mode or an absent library leaves an existing
    // destination untouched.
    G726Codec codec(bitsForMode(mode), packing);
    if (!codec.isValid())
        return codecFailure(codec, mode);
    PosixFile in, out;
    ConvertResult result = openPair(in, source, out, destination);
    if (!result.ok())
        return result;
    result = decodeBlocks(in, codec, [&out](const quint8 *alaw, int samples) {
        return out.writeAll(reinterpret_cast<const char *>(alaw), samples);
    });
    return finish(result, out);
}

ConvertResult BF_AlawToWave(const QString &source, const QString &destination)
{
    PosixFile in, out;
    ConvertResult result = openPair(in, source, out, destination);
    if (!result.ok())
        return result;
    SoundFile reader;
    result = reader.openRawAlawReader(in.descriptor(), source);
    // Raw A-law holds one sample per byte, hence the factor 1.
    if (result.ok())
        result = writeWaveFrom(out, ExpectedWaveBytes(in, 1),
            [&reader](SoundFile &writer) { return transcodeSamples(reader, writer); });
    return finish(result, out);
}

ConvertResult DecodeRecordingToWav(
    const QString &source, int mode, const QString &destination, G726Packing packing)
{
    G726Codec codec(bitsForMode(mode), packing);
    if (!codec.isValid())
        return codecFailure(codec, mode);
    PosixFile in, out;
    ConvertResult result = openPair(in, source, out, destination);
    if (!result.ok())
        return result;
    std::vector<qint16> linear(kMaxBlockSamples);
    // The valid codec guarantees a width of 4 or 2, so the division yields 2 or 4 samples per byte
    // and never divides by zero.
    result
        = writeWaveFrom(out, ExpectedWaveBytes(in, 8 / bitsForMode(mode)), [&](SoundFile &writer) {
              // Each block is expanded into the same linear buffer, which has room for the densest
              // block, and written before the next block is decoded.
              return decodeBlocks(in, codec, [&](const quint8 *alaw, int samples) {
                  G726Codec::alawToLinear(alaw, samples, linear.data());
                  return writer.write(linear.data(), samples);
              });
          });
    return finish(result, out);
}

ConvertResult CopyFileUnchanged(const QString &source, const QString &destination)
{
    PosixFile in, out;
    ConvertResult result = openPair(in, source, out, destination);
    if (!result.ok())
        return result;
    return finish(copyBlocks(in, out), out);
}

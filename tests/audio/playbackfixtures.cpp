/*
 * Chooses how to make a recording from its path: where RecordingDecodeMode() gives a mode the
 * encoded bytes are written as they are, otherwise the product's converter makes a WAV from a
 * temporary G.726 file.
 */
#include "playbackfixtures.h"

#include "audio/converter.h"
#include "audio/recordingdecode.h"
#include "audiotestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace PlaybackFixtures {

bool writeRecording(const QString &path, int seconds, quint32 seed)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QVector<qint16> signal = AudioTestSupport::speechLikeSignal(seconds * 8000, seed);
    const int mode = RecordingDecodeMode(path);
    if (mode != 0) {
        // One second is 8000 samples: 4000 bytes at 4 bits, 2000 at 2 bits.
        const int bits = mode == kModeTs2 ? 4 : 2;
        return AudioTestSupport::writeFile(
            path, AudioTestSupport::encodeG726(signal, bits, G726Packing::Rfc3551));
    }
    QTemporaryDir work;
    const QString g726 = work.filePath(QStringLiteral("source.TS2"));
    // The source must be on disk before the conversion opens it; && keeps that order and skips the
    // conversion when writing failed.
    return AudioTestSupport::writeFile(
               g726, AudioTestSupport::encodeG726(signal, 4, G726Packing::Rfc3551))
        && ConvertRecordingToWav(g726, kModeTs2, path, G726Packing::Rfc3551).ok();
}

qint64 wavSamples(const QString &path)
{
    const AudioTestSupport::WaveContents wave = AudioTestSupport::readWave(path);
    return wave.error.isEmpty() ? wave.samples.size() : -1;
}

} // namespace PlaybackFixtures

/*
 * Reduces 16-bit samples to pairs of lowest and highest value, one for each run of fixed length.
 * RecordingPeaks() derives that length from the file size before decoding, then feeds the decoded
 * blocks to a collector that carries an unfinished run from one block to the next.
 */
#include "audio/wavepeaks.h"

#include "audio/converter.h"
#include "core/pathtext.h"

#include <algorithm>

WavePeaks::WavePeaks(qint64 samplesPerPeak)
    : m_samplesPerPeak(std::max<qint64>(1, samplesPerPeak))
{
}

void WavePeaks::add(const qint16 *samples, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        // The first sample seeds both ends, so a run wholly above zero does not get 0 as its
        // minimum.
        if (m_inRun == 0)
            m_run = { samples[i], samples[i] };
        m_run.minimum = std::min(m_run.minimum, samples[i]);
        m_run.maximum = std::max(m_run.maximum, samples[i]);
        if (++m_inRun == m_samplesPerPeak) {
            m_peaks.append(m_run);
            m_inRun = 0;
        }
    }
}

QVector<WavePeak> WavePeaks::peaks() const
{
    QVector<WavePeak> all = m_peaks;
    if (m_inRun > 0)
        all.append(m_run);
    return all;
}

qint64 SamplesPerPeak(qint64 totalSamples, int peakCount)
{
    if (peakCount <= 0)
        return std::max<qint64>(1, totalSamples);
    // Rounds up to keep the limit: 1000 samples for 300 peaks give runs of 4 and 250 peaks, where
    // runs of 3 would give 334.
    return std::max<qint64>(1, (totalSamples + peakCount - 1) / peakCount);
}

ConvertResult RecordingPeaks(const QString &recording, int mode, G726Packing packing, int peakCount,
    QVector<WavePeak> *peaks, const std::atomic<bool> *stop)
{
    qint64 bytes = 0;
    PathText::IsRegularFile(recording, &bytes);
    WavePeaks collector(SamplesPerPeak(DecodedSampleCount(bytes, mode), peakCount));
    const ConvertResult result = DecodeRecording(
        recording, mode, packing, SampleFormat::Linear16,
        [&collector](const DecodedBlock &block) {
            collector.add(block.linear(), block.samples);
            return true;
        },
        stop);
    *peaks = result.ok() ? collector.peaks() : QVector<WavePeak>();
    return result;
}

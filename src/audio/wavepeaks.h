#pragma once

#include "convertresult.h"
#include "g726codec.h"

#include <QString>
#include <QVector>

#include <atomic>

/// The lowest and highest sample of one stretch of a recording, for drawing its waveform.
struct WavePeak {
    qint16 minimum = 0;
    qint16 maximum = 0;
};

/// Collects the peaks of a stream of 16-bit samples fed in blocks of any size: one peak for
/// each run of samplesPerPeak samples, the last run possibly shorter.
class WavePeaks {
public:
    explicit WavePeaks(qint64 samplesPerPeak);

    void add(const qint16 *samples, qsizetype count);
    /// The peaks of everything added, the unfinished run included.
    QVector<WavePeak> peaks() const;

private:
    qint64 m_samplesPerPeak;
    qint64 m_inRun = 0;
    WavePeak m_run;
    QVector<WavePeak> m_peaks;
};

/// The run length that gives at most peakCount peaks for totalSamples samples; at least 1.
qint64 SamplesPerPeak(qint64 totalSamples, int peakCount);

/// Decodes a TS2 (mode 1) or TS4 (mode 2) recording and gives at most peakCount peaks of it in
/// *peaks, spread over its whole length; stop is read between blocks, as DecodeRecording does.
ConvertResult RecordingPeaks(const QString &recording, int mode, G726Packing packing, int peakCount,
    QVector<WavePeak> *peaks, const std::atomic<bool> *stop = nullptr);

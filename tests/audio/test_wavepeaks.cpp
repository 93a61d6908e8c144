/*
 * Checks how a run of samples is reduced to pairs of lowest and highest value for drawing a
 * waveform. The small tables feed WavePeaks and SamplesPerPeak() directly, while the last test
 * goes through RecordingPeaks() with an encoded recording and compares it with peaks taken from
 * separately decoded samples. Peaks are compared as text, so a failure shows the values.
 */
#include "audio/converter.h"
#include "audio/wavepeaks.h"
#include "audiotestsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace AudioTestSupport;

// Lets sample vectors be used as a column of the data tables.
Q_DECLARE_METATYPE(QVector<qint16>)

namespace {

// Feeds the samples in blocks of blockSize, the last one cut to what is left. With no samples
// add() is never called and the result must be empty.
QVector<WavePeak> peaksOf(const QVector<qint16> &samples, qint64 perPeak, int blockSize)
{
    WavePeaks peaks(perPeak);
    for (int at = 0; at < samples.size(); at += blockSize)
        peaks.add(samples.constData() + at, std::min<int>(blockSize, samples.size() - at));
    return peaks.peaks();
}

QString text(const QVector<WavePeak> &peaks)
{
    QStringList parts;
    for (const WavePeak &peak : peaks)
        parts << QStringLiteral("%1..%2").arg(peak.minimum).arg(peak.maximum);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestWavePeaks : public QObject {
    Q_OBJECT

private slots:
    void peaksOfRuns_data();
    void peaksOfRuns();
    void samplesPerPeak_data();
    void samplesPerPeak();
    void recordingPeaksSpanTheWholeCall();
};

void TestWavePeaks::peaksOfRuns_data()
{
    QTest::addColumn<QVector<qint16>>("samples");
    QTest::addColumn<qint64>("perPeak");
    QTest::addColumn<QString>("expected");
    const QVector<qint16> ramp = { 5, -3, 7, 0, -32768, 32767, 2 };
    QTest::newRow("runs of two, a short last one")
        << ramp << qint64(2) << "-3..5 0..7 -32768..32767 2..2";
    QTest::newRow("one run") << ramp << qint64(100) << "-32768..32767";
    QTest::newRow("every sample") << QVector<qint16> { 4, -4 } << qint64(1) << "4..4 -4..-4";
    QTest::newRow("nothing") << QVector<qint16>() << qint64(3) << "";
    // A run length of 0 is treated as 1, so two samples give two peaks.
    QTest::newRow("a run below one is one") << QVector<qint16> { 1, 2 } << qint64(0) << "1..1 2..2";
}

// However the samples arrive in blocks, each run gives its lowest and highest sample.
void TestWavePeaks::peaksOfRuns()
{
    QFETCH(QVector<qint16>, samples);
    QFETCH(qint64, perPeak);
    QFETCH(QString, expected);
    // Blocks of 3 cut across runs of 2, so a run left open by one add() must go on in the next.
    for (int blockSize : { 1, 3, 1000 })
        QCOMPARE(text(peaksOf(samples, perPeak, blockSize)), expected);
}

void TestWavePeaks::samplesPerPeak_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("perPeak");
    QTest::newRow("even") << qint64(8000) << 100 << qint64(80);
    // 8001 / 100 is rounded up to 81, which gives 99 peaks; rounding down to 80 would give 101.
    QTest::newRow("rounded up, so never more peaks") << qint64(8001) << 100 << qint64(81);
    QTest::newRow("fewer samples than peaks") << qint64(3) << 100 << qint64(1);
    QTest::newRow("empty") << qint64(0) << 100 << qint64(1);
    QTest::newRow("no count: one peak") << qint64(500) << 0 << qint64(500);
}

void TestWavePeaks::samplesPerPeak()
{
    QFETCH(qint64, total);
    QFETCH(int, count);
    QFETCH(qint64, perPeak);
    QCOMPARE(SamplesPerPeak(total, count), perPeak);
}

// The waveform of a recording is the peaks of its decoded samples over its whole length.
void TestWavePeaks::recordingPeaksSpanTheWholeCall()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray recording = encodeG726(speechLikeSignal(5 * 8000, 4), 2, G726Packing::Aal2);
    const QString path = dir.filePath(QStringLiteral("call.TS4"));
    QVERIFY(writeFile(path, recording));
    QVector<WavePeak> peaks;
    const ConvertResult result = RecordingPeaks(path, kModeTs4, G726Packing::Aal2, 800, &peaks);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(peaks.size(), 800);
    const QVector<qint16> samples = decodeLinear(recording, 2, G726Packing::Aal2);
    // 40000 samples over 800 peaks divide evenly into runs of 50, so no rounding is involved here.
    QCOMPARE(text(peaks), text(peaksOf(samples, samples.size() / 800, 4096)));

    const ConvertResult missing = RecordingPeaks(
        dir.filePath(QStringLiteral("gone.TS4")), kModeTs4, G726Packing::Aal2, 800, &peaks);
    // peaks still holds the 800 values from the call before, so this shows that a failure clears
    // the caller's vector.
    QCOMPARE(missing.code, ConvertResult::SourceMissing);
    QVERIFY(peaks.isEmpty());
}

QTEST_APPLESS_MAIN(TestWavePeaks)
#include "test_wavepeaks.moc"

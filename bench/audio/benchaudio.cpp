// melkrado-bench-audio: the pieces of bench/audio/run.sh that need the project's own code.
//   make SECONDS MODE FILE        a speech-like G.726 recording (mode 1 = TS2, 2 = TS4, RFC 3551)
//   compare A.wav B.wav           SNR in dB of B against A (16-bit PCM or A-law WAV), and samples
//   export FOLDER OUT N           Save as WAV of every recording in FOLDER into OUT on N workers
#include "audio/converter.h"
#include "audio/wavexport.h"
#include "audio/wavexportjob.h"
#include "audiotestsupport.h"
#include "voicesynth.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int makeRecording(int seconds, int mode, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    VoiceSynth voice(42);
    G726Codec encoder(mode == kModeTs2 ? 4 : 2, G726Packing::Rfc3551);
    std::vector<qint16> samples(8000);
    for (int second = 0; second < seconds; ++second) {
        voice.generate(samples.data(), 8000);
        const QByteArray data = encoder.encode(samples.data(), 8000);
        if (file.write(data) != data.size())
            return 1;
    }
    const QByteArray tail = encoder.finishEncoding();
    return file.write(tail) == tail.size() ? 0 : 1;
}

int compare(const QString &first, const QString &second)
{
    const auto a = AudioTestSupport::readWave(first);
    const auto b = AudioTestSupport::readWave(second);
    if (!a.error.isEmpty() || !b.error.isEmpty() || a.samples.size() != b.samples.size()) {
        std::printf("not comparable: %s %s, %lld vs %lld samples\n", qPrintable(a.error),
            qPrintable(b.error), qlonglong(a.samples.size()), qlonglong(b.samples.size()));
        return 1;
    }
    std::printf("%.1f dB over %lld samples\n", AudioTestSupport::snrDb(a.samples, b.samples, 0),
        qlonglong(a.samples.size()));
    return 0;
}

// Saves every recording of a folder (sorted by name) as the window's Save as WAV does, with the
// window's converter, on WORKERS threads; prints the tally.
int exportFolder(const QString &folder, const QString &out, int workers)
{
    QStringList recordings;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        recordings.append(QDir(folder).filePath(name));
    WavExportJob job(
        recordings, WavExportFolder(out), PackingConverter(G726Packing::Rfc3551), workers);
    const QList<WavExportOutcome> outcomes = job.runToEnd();
    const auto saved = std::count_if(outcomes.begin(), outcomes.end(),
        [](const WavExportOutcome &outcome) { return outcome.saved(); });
    std::printf("rows %lld, saved %lld, workers %d\n", qlonglong(outcomes.size()), qlonglong(saved),
        workers);
    return saved == outcomes.size() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("make"))
        return makeRecording(args[1].toInt(), args[2].toInt(), args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("compare"))
        return compare(args[1], args[2]);
    if (args.size() == 4 && args[0] == QLatin1String("export"))
        return exportFolder(args[1], args[2], args[3].toInt());
    std::fprintf(stderr, "usage: melkrado-bench-audio make|compare|export ...\n");
    return 2;
}

#include "samplearchive.h"

#include "audio/posixfile.h"
#include "audio/soundfile.h"
#include "voicesynth.h"

#include <QDir>

#include <cmath>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr int kBlock = 8000; // one second of samples, a multiple of four so codes fill bytes

ConvertResult failedFolder(const QString &path)
{
    return ConvertResult::failure(ConvertResult::DestinationNotWritable,
        QStringLiteral("Cannot create folder \"%1\"").arg(path));
}

} // namespace

SampleArchive::SampleArchive(const SampleArchiveOptions &options)
    : m_options(options)
    , m_random(options.seed)
{
}

ConvertResult SampleArchive::write()
{
    ConvertResult result = makeFolders();
    for (qint64 i = 0; result.ok() && i < m_options.recordings; ++i)
        result = writeRecording(i);
    return result.ok() ? writeOddFiles() : result;
}

// A two-level tree: recorder folders at the top, day folders below them, plus a hidden folder.
ConvertResult SampleArchive::makeFolders()
{
    const int count = qMax(1, m_options.folders);
    const int top = qMax(1, int(std::ceil(std::sqrt(double(count)))));
    const QDir root(m_options.root);
    for (int i = 0; i < count; ++i) {
        const QString name = i < top
            ? QStringLiteral("Recorder%1").arg(i + 1, 2, 10, QLatin1Char('0'))
            : QStringLiteral("%1/day-%2")
                  .arg(m_folders.at(i % top))
                  .arg(i, 5, 10, QLatin1Char('0'));
        if (!root.mkpath(name))
            return failedFolder(root.filePath(name));
        m_folders.append(name);
    }
    const QString hidden = QStringLiteral(".old-recorder/2008");
    if (!root.mkpath(hidden))
        return failedFolder(root.filePath(hidden));
    m_folders.append(hidden);
    m_counts.folders = count + 2;
    return ConvertResult::success();
}

// Spread evenly so that any number of recordings fits: four fifths from the first morning to the
// evening before, the rest from midnight up to the moment of writing, so a search of today lists
// some and none lies in the future.
QDateTime SampleArchive::callTime(qint64 index) const
{
    const qint64 count = qMax<qint64>(1, m_options.recordings);
    const qint64 earlier = count - qMax<qint64>(1, count / 5);
    const QDateTime end = m_options.writtenAt;
    const QDateTime midnight(end.date(), QTime(0, 0));
    if (index >= earlier)
        return midnight.addSecs(
            midnight.secsTo(end) * (index - earlier + 1) / (count - earlier + 1));
    const QDateTime first(end.date().addDays(-qMax(1, m_options.days)), QTime(8, 0));
    const qint64 span = first.secsTo(midnight.addSecs(-4 * 3600));
    return first.addSecs(span * index / earlier);
}

QString SampleArchive::recordingName(qint64 index, const QString &type)
{
    const int channel = 1 + m_random.bounded(32);
    const bool longDistance = m_random.bounded(2) == 0;
    const QString number = longDistance
        ? QStringLiteral("0%1").arg(m_random.bounded(100000000, 999999999) * 10LL + 5)
        : QString::number(m_random.bounded(20000000, 89999999));
    return QStringLiteral("%1-%2-%3-%4-%5-%6-%7.%8")
        .arg(channel, 2, 10, QLatin1Char('0'))
        .arg(8000 + channel)
        .arg(m_random.bounded(2) == 0 ? QLatin1Char('A') : QLatin1Char('B'))
        .arg(number)
        .arg(1 + m_random.bounded(4))
        .arg(8000 + channel)
        .arg(callTime(index).toString(QStringLiteral("yyyyMMddHHmmss")), type);
}

ConvertResult SampleArchive::writeRecording(qint64 index)
{
    const int pick = m_random.bounded(20);
    // WAV recordings carry the lower-case type, the one Save as WAV copies.
    const QString type = pick < 11 ? QStringLiteral("TS2")
        : pick < 18                ? QStringLiteral("TS4")
                                   : QStringLiteral("wav");
    const QString &folder = m_folders.at(int(index % m_folders.size()));
    const int seconds = m_options.minSeconds
        + m_random.bounded(qMax(1, m_options.maxSeconds - m_options.minSeconds + 1));
    const QString path
        = QDir(m_options.root).filePath(folder + QLatin1Char('/') + recordingName(index, type));
    (type == QLatin1String("TS2")          ? m_counts.ts2
            : type == QLatin1String("TS4") ? m_counts.ts4
                                           : m_counts.wav)++;
    return writeFile(path, type, seconds);
}

ConvertResult SampleArchive::writeFile(const QString &path, const QString &type, int seconds)
{
    // Drawn for every file, so the names of a tree do not depend on its content kind.
    const quint32 voiceSeed = m_random.generate();
    PosixFile file;
    ConvertResult result = file.openForWriting(path);
    if (!result.ok())
        return result;
    // A lower-case "ts2" still holds 32 kbit/s audio: only its name keeps it from conversion.
    const int bytesPerSecond = type.compare(QLatin1String("TS2"), Qt::CaseInsensitive) == 0 ? 4000
        : type.compare(QLatin1String("TS4"), Qt::CaseInsensitive) == 0                      ? 2000
                                                                                            : 8000;
    const qint64 size = qint64(bytesPerSecond) * seconds;
    if (m_options.content == SampleArchiveOptions::Content::Sparse) {
        if (::ftruncate(file.descriptor(), size) != 0)
            result = ConvertResult::failure(
                ConvertResult::WriteFailed, QStringLiteral("Cannot size \"%1\"").arg(path));
    } else if (m_options.content == SampleArchiveOptions::Content::Audio) {
        result = bytesPerSecond == 8000
            ? writeWave(file.descriptor(), path, seconds, voiceSeed)
            : writeEncoded(file.descriptor(), path, bytesPerSecond / 1000, seconds, voiceSeed);
    }
    if (result.ok())
        result = file.close();
    m_counts.bytes
        += result.ok() && m_options.content != SampleArchiveOptions::Content::Empty ? size : 0;
    return result;
}

ConvertResult SampleArchive::writeEncoded(
    int descriptor, const QString &path, int bits, int seconds, quint32 seed)
{
    VoiceSynth voice(seed);
    G726Codec encoder(bits, m_options.packing);
    std::vector<qint16> samples(kBlock);
    for (int second = 0; second <= seconds; ++second) {
        QByteArray data;
        if (second < seconds) {
            voice.generate(samples.data(), kBlock);
            data = encoder.encode(samples.data(), kBlock);
        } else {
            data = encoder.finishEncoding();
        }
        const ssize_t written = ::write(descriptor, data.constData(), size_t(data.size()));
        if (written != data.size())
            return ConvertResult::failure(
                ConvertResult::WriteFailed, QStringLiteral("Cannot write \"%1\"").arg(path));
    }
    return ConvertResult::success();
}

// WAV recordings are A-law at 8000 bytes a second, the rate the call list assumes for them.
ConvertResult SampleArchive::writeWave(
    int descriptor, const QString &path, int seconds, quint32 seed)
{
    VoiceSynth voice(seed);
    SoundFile wave;
    ConvertResult result = wave.openWaveWriter(descriptor, path, SoundFile::WaveEncoding::Alaw);
    std::vector<qint16> samples(kRate);
    for (int second = 0; result.ok() && second < seconds; ++second) {
        voice.generate(samples.data(), kRate);
        result = wave.write(samples.data(), kRate);
    }
    const ConvertResult closed = wave.close();
    return result.ok() ? closed : result;
}

// Names a search must skip or treat specially, in the first folder: seven and five hyphens,
// the shortest accepted name, a lower-case type, an impossible month, and a text file.
ConvertResult SampleArchive::writeOddFiles()
{
    const QDir folder(QDir(m_options.root).filePath(m_folders.first()));
    const QList<QPair<QString, QString>> odd = {
        { QStringLiteral("03-8001-A-0755-1234-2-8001-20081128093015.TS2"), QStringLiteral("TS2") },
        { QStringLiteral("03-8001-A-0755-2-20081128093015.TS2"), QStringLiteral("TS2") },
        { QStringLiteral("-----20081128093015.TS2"), QStringLiteral("TS2") },
        { QStringLiteral("05-8005-A-88123456-1-8005-20081128101500.ts2"), QStringLiteral("ts2") },
        { QStringLiteral("------20081128093015.TS2"), QStringLiteral("TS2") },
        { QStringLiteral("07-8007-B-88123456-1-8007-20081328093015.TS4"), QStringLiteral("TS4") },
    };
    for (const auto &[name, type] : odd) {
        const ConvertResult result = writeFile(folder.filePath(name), type, 3);
        if (!result.ok())
            return result;
        ++m_counts.otherFiles;
    }
    PosixFile notes;
    const QByteArray text = "Recordings of the old recorder, kept for reference.\n";
    ConvertResult result = notes.openForWriting(folder.filePath(QStringLiteral("notes.txt")));
    if (result.ok())
        result = notes.writeAll(text.constData(), text.size());
    ++m_counts.otherFiles;
    return result.ok() ? notes.close() : result;
}

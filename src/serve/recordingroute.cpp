#include "serve/recordingroute.h"

#include "audio/converter.h"
#include "audio/pcmwaveheader.h"
#include "audio/wavepeaks.h"
#include "serve/audiocache.h"
#include "serve/browserservice.h"
#include "serve/searchroute.h"
#include "serve/servedrecording.h"
#include "serve/servedsound.h"
#include "serve/serviceanswer.h"

#include <QJsonArray>

#include <cmath>
#include <cstdio>

namespace {

// The id is the path's third part: "/api/recordings/{id}".
constexpr int kIdPart = 3;
constexpr int kDefaultPoints = 1000;
constexpr int kMostPoints = 20000;
// The longest a waveform waits for its conversion to go on.
constexpr int kMostWaitMs = 20000;

// The query's only parameter, when it is the one the route takes; else the error of the other.
QString OnlyParameter(const HttpRequest &request, const QString &name)
{
    for (const auto &parameter : request.query) {
        if (parameter.first != name)
            return QStringLiteral("no parameter '%1'").arg(parameter.first);
    }
    return {};
}

// The language of ?lang= as a search takes it; nothing for another value.
std::optional<LanguageBlock> LanguageOf(const HttpRequest &request)
{
    const QString lang = request.queryValue(QStringLiteral("lang"));
    if (lang.isEmpty() || lang == QLatin1String("en"))
        return kEnglishBase;
    if (lang == QLatin1String("zh-CN"))
        return kSimplifiedChineseBase;
    if (lang == QLatin1String("zh-TW"))
        return kTraditionalChineseBase;
    return std::nullopt;
}

// The session's recording of the request's id, once the query (its error, or "") is known good;
// nothing with *refusal set. Without a session nothing of the request is looked at.
std::optional<ServedRecording> Served(BrowserService &service, const HttpRequest &request,
    const QString &queryError, LanguageBlock language, HttpResponse *refusal)
{
    const std::optional<SessionIdentity> identity = service.signedIn(request, refusal);
    if (!identity)
        return std::nullopt;
    if (!queryError.isEmpty()) {
        *refusal = ErrorAnswer(400, queryError);
        return std::nullopt;
    }
    return OpenServedRecording(
        service, identity->account, request.pathPart(kIdPart), language, refusal);
}

// Peaks as -1..1, to four places: finer than any drawing shows.
QJsonArray Normalised(const QVector<WavePeak> &peaks, bool maximum)
{
    QJsonArray values;
    for (const WavePeak &peak : peaks) {
        const double sample = (maximum ? peak.maximum : peak.minimum) / 32768.0;
        values.append(std::round(sample * 10000) / 10000);
    }
    return values;
}

// The peaks of the samples the audio holds, each over whole frames of every channel, read from
// the recording's WAV in the audio cache: a waveform costs no decode of its own, waits its turn
// among the cache's few converters, and leaves the audio converted for the play that follows.
bool PeaksOf(BrowserService &service, const ServedRecording &recording, const ServedSound &sound,
    int points, QVector<WavePeak> *peaks, QString *error)
{
    const WaveSource source { recording.path, recording.file.descriptor(), sound,
        service.setup().packing };
    const std::shared_ptr<WaveFill> wave = service.audioCache().wave(source, error);
    if (!wave)
        return false;
    WavePeaks collector(SamplesPerPeak(sound.frames, points) * sound.channels);
    QByteArray carried; // an odd byte of a piece, the first half of the next sample
    const auto collect = [&](const char *data, qint64 size) {
        carried.append(data, int(size));
        const qsizetype samples = carried.size() / 2;
        std::vector<qint16> linear(size_t(samples), 0);
        for (qsizetype i = 0; i < samples; ++i)
            linear[size_t(i)] = qint16(quint8(carried[2 * i]) | (quint8(carried[2 * i + 1]) << 8));
        collector.add(linear.data(), samples);
        carried.remove(0, samples * 2);
        return true;
    };
    for (qint64 offset = kPcmWaveHeaderBytes; offset < wave->length();) {
        if (!wave->read(
                offset, wave->length() - offset,
                [&](const char *data, qint64 size) {
                    offset += size;
                    return collect(data, size);
                },
                kMostWaitMs)) {
            *error = QStringLiteral("the conversion of %1 failed or made no progress")
                         .arg(QString::fromLocal8Bit(recording.path));
            return false;
        }
    }
    *peaks = collector.peaks();
    return true;
}

HttpResponse WaveformOf(BrowserService &service, const ServedRecording &recording, int points)
{
    HttpResponse refusal;
    const std::optional<ServedSound> sound = ServedSoundOf(
        recording.path, recording.file.descriptor(), recording.file.size(), &refusal);
    if (!sound)
        return refusal;
    QVector<WavePeak> peaks;
    QString error;
    if (!PeaksOf(service, recording, *sound, points, &peaks, &error)) {
        std::fprintf(stderr, "melkrado serve: %s\n", error.toLocal8Bit().constData());
        return ErrorAnswer(500, QStringLiteral("the service cannot decode recordings now"));
    }
    return JsonAnswer(200,
        QJsonObject { { QStringLiteral("duration"), double(sound->frames) / sound->sampleRate },
            { QStringLiteral("sampleRate"), sound->sampleRate },
            { QStringLiteral("points"), int(peaks.size()) },
            { QStringLiteral("min"), Normalised(peaks, false) },
            { QStringLiteral("max"), Normalised(peaks, true) } });
}

} // namespace

HttpResponse RecordingRoute(BrowserService &service, const HttpRequest &request)
{
    QString error = OnlyParameter(request, QStringLiteral("lang"));
    const std::optional<LanguageBlock> language = LanguageOf(request);
    if (error.isEmpty() && !language)
        error = QStringLiteral("lang wants en, zh-CN or zh-TW");
    HttpResponse refusal;
    const std::optional<ServedRecording> recording
        = Served(service, request, error, language.value_or(kEnglishBase), &refusal);
    if (!recording)
        return refusal;
    QJsonObject body = RowJson(recording->row);
    body.insert(QStringLiteral("id"), recording->id.text());
    body.insert(QStringLiteral("bytes"), double(recording->file.size()));
    return JsonAnswer(200, body);
}

HttpResponse WaveformRoute(BrowserService &service, const HttpRequest &request)
{
    QString error = OnlyParameter(request, QStringLiteral("points"));
    const QString pointsText = request.queryValue(QStringLiteral("points"));
    bool ok = true;
    const int points = pointsText.isEmpty() ? kDefaultPoints : pointsText.toInt(&ok);
    if (error.isEmpty() && (!ok || points < 1 || points > kMostPoints))
        error = QStringLiteral("points wants 1 to %1, not '%2'").arg(kMostPoints).arg(pointsText);
    HttpResponse refusal;
    const std::optional<ServedRecording> recording
        = Served(service, request, error, kEnglishBase, &refusal);
    if (!recording)
        return refusal;
    return WaveformOf(service, *recording, points);
}

#include "serve/audioroute.h"

#include "audio/pcmwaveheader.h"
#include "audio/wavexport.h"
#include "core/pathtext.h"
#include "serve/audittrail.h"
#include "serve/browserservice.h"
#include "serve/byterange.h"
#include "serve/servedrecording.h"
#include "serve/servedsound.h"
#include "serve/serviceanswer.h"

#include <cstdio>

namespace {

// The id is the path's third part: "/api/recordings/{id}/audio".
constexpr int kIdPart = 3;
// A conversion that makes no progress this long is given up, and with it the answer.
constexpr int kMostWaitMs = 20000;

// Whether the query asks for a download; the error of any other parameter or value.
QString ReadDownload(const HttpRequest &request, bool *download)
{
    for (const auto &[name, value] : request.query) {
        if (name != QLatin1String("download"))
            return QStringLiteral("no parameter '%1'").arg(name);
        if (value != QLatin1String("1") && value != QLatin1String("0"))
            return QStringLiteral("download wants 1 or 0, not '%1'").arg(value);
        *download = value == QLatin1String("1");
    }
    return {};
}

// The WAV's name as Save as WAV gives it (a sound file of another name gets ".wav" after it),
// for a download: plain ASCII in filename, every byte of it (percent-encoded UTF-8) in
// filename*.
QByteArray AttachmentHeader(const QByteArray &path)
{
    const QString file = PathText::FileNameOf(PathText::FromBytes(path));
    QString name = WavExportTarget(file, QString());
    if (name.isEmpty())
        name = file.endsWith(QLatin1String("wav"), Qt::CaseInsensitive)
            ? file
            : file + QStringLiteral(".wav");
    QByteArray plain = PathText::DisplayText(name).toUtf8();
    for (char &c : plain) {
        const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || c == '-' || c == '_' || c == '.';
        if (!safe)
            c = '_';
    }
    return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''"
        + PathText::ToBytes(name).toPercentEncoding("-_.");
}

HttpResponse Unsatisfiable(qint64 length)
{
    HttpResponse response
        = ErrorAnswer(416, QStringLiteral("the range lies past the recording's audio"));
    response.addHeader("Content-Range", "bytes */" + QByteArray::number(length));
    response.addHeader("Accept-Ranges", "bytes");
    return response;
}

// The audit row of an answer: a play or a download that starts at the beginning; none for the
// later ranges of one a player asks while it plays.
ServiceResult Audit(BrowserService &service, const HttpRequest &request, const Account &account,
    const ServedRecording &recording, bool download)
{
    const QString detail
        = QStringLiteral("id=%1 file=%2")
              .arg(recording.id.text(), PathText::DisplayText(PathText::FromBytes(recording.path)));
    ServiceResult result;
    service.withLogin([&](ServiceLogin &login) {
        result = login.audit().append(download ? AuditAction::Download : AuditAction::Play,
            account.name, request.peer, detail);
    });
    return result;
}

// The answer's head: status, type, length and range; the body is the caller's.
HttpResponse WaveHead(const ByteRange &range, qint64 length, bool ranged)
{
    HttpResponse response;
    response.status = ranged ? 206 : 200;
    response.contentType = "audio/wav";
    response.addHeader("Accept-Ranges", "bytes");
    if (ranged)
        response.addHeader("Content-Range",
            "bytes " + QByteArray::number(range.first) + '-'
                + QByteArray::number(range.first + range.length - 1) + '/'
                + QByteArray::number(length));
    response.streamedLength = range.length;
    return response;
}

HttpResponse CacheFailure(const QString &error)
{
    std::fprintf(stderr, "melkrado serve: %s\n", error.toLocal8Bit().constData());
    return ErrorAnswer(500, QStringLiteral("the service cannot convert recordings now"));
}

// The recording's WAV as the request asks it.
HttpResponse WaveAnswer(BrowserService &service, const HttpRequest &request, const Account &account,
    const ServedRecording &recording, const ServedSound &sound, bool download)
{
    const qint64 length = PcmWaveBytes(sound.samples());
    // A range is defined for GET only; HEAD tells the whole.
    const bool get = request.method == "GET";
    const ByteRange range = get ? ParseByteRange(request.header("range"), length)
                                : ByteRange { ByteRange::Whole, 0, length };
    if (range.kind == ByteRange::Unsatisfiable)
        return Unsatisfiable(length);
    HttpResponse response = WaveHead(range, length, range.kind == ByteRange::Part);
    if (download)
        response.addHeader("Content-Disposition", AttachmentHeader(recording.path));
    if (!get) {
        response.streamed = [](qint64, qint64, const HttpBodyWriter &) { return false; };
        return response;
    }
    QString error;
    const WaveSource source { recording.path, recording.file.descriptor(), sound,
        service.setup().packing };
    const std::shared_ptr<WaveFill> wave = service.audioCache().wave(source, &error);
    if (!wave)
        return CacheFailure(error);
    if (range.first == 0) {
        const ServiceResult audited = Audit(service, request, account, recording, download);
        if (!audited.ok())
            return StoreFailureAnswer(audited);
    }
    response.streamed
        = [wave, first = range.first](qint64 offset, qint64 size, const HttpBodyWriter &write) {
              return wave->read(first + offset, size, write, kMostWaitMs);
          };
    return response;
}

} // namespace

HttpResponse AudioRoute(BrowserService &service, const HttpRequest &request)
{
    HttpResponse refusal;
    const std::optional<SessionIdentity> identity = service.signedIn(request, &refusal);
    if (!identity)
        return refusal;
    bool download = false;
    const QString error = ReadDownload(request, &download);
    if (!error.isEmpty())
        return ErrorAnswer(400, error);
    const std::optional<ServedRecording> recording = OpenServedRecording(
        service, identity->account, request.pathPart(kIdPart), kEnglishBase, &refusal);
    if (!recording)
        return refusal;
    const std::optional<ServedSound> sound = ServedSoundOf(
        recording->path, recording->file.descriptor(), recording->file.size(), &refusal);
    if (!sound)
        return refusal;
    return WaveAnswer(service, request, identity->account, *recording, *sound, download);
}

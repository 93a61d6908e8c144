#include "serve/servedrecording.h"

#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "search/callrecord.h"
#include "search/recordname.h"
#include "search/recordrow.h"
#include "search/searchpath.h"
#include "serve/account.h"
#include "serve/browserservice.h"
#include "serve/recordinglookup.h"
#include "serve/serviceanswer.h"

#include <QFile>

#include <cstdio>

namespace {

// The service's root that holds the folder (raw, ending in "/"), or "".
QByteArray RootHolding(const BrowserService &service, const QByteArray &folder)
{
    for (const QString &root : service.setup().roots) {
        const QByteArray start = WalkStartFolder(root);
        if (folder.startsWith(start))
            return start;
    }
    return {};
}

// The recording's row as a search makes it from its name and size; "" when its size does not
// fit a row, with *problem saying why.
QByteArray RowOf(
    const IndexedRecording &recording, qint64 size, LanguageBlock language, QString *problem)
{
    const CallRecordResult built = BuildCallRecord(
        QFile::decodeName(recording.folder), QFile::decodeName(recording.name), size, language);
    if (!built.ok()) {
        *problem = built.message;
        return {};
    }
    const QByteArray path = recording.path();
    QByteArray row(RecordRow::EncodedSize(path.size()), '\0');
    RecordRow::Write(row.data(), built.record, path);
    return row;
}

HttpResponse FileRefusal(
    const RecordingFile &file, RecordingFile::Opened opened, const QByteArray &path)
{
    if (opened == RecordingFile::Opened::Gone)
        return ErrorAnswer(404, QStringLiteral("the recording is no longer there"));
    std::fprintf(stderr, "melkrado serve: %s: %s\n", path.constData(),
        opened == RecordingFile::Opened::NotFile ? "not a regular file"
                                                 : qPrintable(qt_error_string(file.error())));
    if (opened == RecordingFile::Opened::NotFile)
        return NoSuchRecording();
    return ErrorAnswer(500, QStringLiteral("the recording cannot be read"));
}

// The channel, as the recording's row shows it and a search judges it.
QString ChannelOf(const IndexedRecording &recording)
{
    QString problem;
    return RecordCells::Text(RowOf(recording, 0, kEnglishBase, &problem), RecordColumns::Channel);
}

// The indexed recording the id names when the account may see it, and the service's root that
// holds it; else nothing, with *refusal set. The channel comes from the name alone, so it is
// judged before the file is looked at.
std::optional<IndexedRecording> Visible(BrowserService &service, const Account &account,
    QStringView id, QByteArray *root, HttpResponse *refusal)
{
    const std::optional<RecordingId> named = ParseRecordingId(id);
    std::optional<IndexedRecording> found;
    ServiceResult result;
    if (named)
        service.withDatabase(
            [&](IndexDatabase &db) { result = FindRecording(db, *named, &found); });
    if (!result.ok()) {
        *refusal = StoreFailureAnswer(result);
        return std::nullopt;
    }
    *root = found ? RootHolding(service, found->folder) : QByteArray();
    if (root->isEmpty() || !IsRecordingName(QFile::decodeName(found->name))
        || !MaySeeChannel(account, ChannelOf(*found))) {
        *refusal = NoSuchRecording();
        return std::nullopt;
    }
    return found;
}

} // namespace

HttpResponse NoSuchRecording()
{
    return ErrorAnswer(404, QStringLiteral("no such recording"));
}

std::optional<ServedRecording> OpenServedRecording(BrowserService &service, const Account &account,
    QStringView id, LanguageBlock language, HttpResponse *refusal)
{
    QByteArray root;
    const std::optional<IndexedRecording> indexed = Visible(service, account, id, &root, refusal);
    if (!indexed)
        return std::nullopt;
    ServedRecording served { *ParseRecordingId(id), indexed->path(), {}, {} };
    const RecordingFile::Opened opened = served.file.open(root, served.path);
    if (opened != RecordingFile::Opened::Ok) {
        *refusal = FileRefusal(served.file, opened, served.path);
        return std::nullopt;
    }
    QString problem;
    served.row = RowOf(*indexed, served.file.size(), language, &problem);
    if (served.row.isEmpty()) {
        *refusal = ErrorAnswer(422, problem);
        return std::nullopt;
    }
    return served;
}

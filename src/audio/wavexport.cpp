#include "wavexport.h"

#include "converter.h"
#include "core/pathtext.h"
#include "playbacksettings.h"
#include "recordingdecode.h"
#include "wavexportjob.h"

#include <algorithm>

namespace {

QString FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

WavExportOutcome ExportRecordingAsWav(const QString &recording, const QString &folder,
    const RecordingConverter &convert, bool nameTaken)
{
    WavExportOutcome outcome;
    outcome.recording = recording;
    if (!PathText::IsRegularFile(recording)) {
        outcome.status = WavExportOutcome::Missing;
        return outcome;
    }
    outcome.output = WavExportTarget(recording, folder);
    if (outcome.output.isEmpty())
        return outcome;
    if (nameTaken) {
        outcome.status = WavExportOutcome::NameTaken;
        return outcome;
    }
    const int mode = RecordingDecodeMode(recording);
    // A file under the output name bears a recording's name, so a search lists it as a
    // recording: a copy leaves it alone, and a conversion never replaces it.
    if (PathText::IsRegularFile(outcome.output)) {
        outcome.status = mode == 0 ? WavExportOutcome::AlreadyPresent : WavExportOutcome::NameTaken;
        return outcome;
    }
    const ConvertResult result = mode == 0 ? CopyFileUnchanged(recording, outcome.output)
                                           : convert(recording, mode, outcome.output);
    outcome.status = !result.ok() ? WavExportOutcome::Failed
        : mode == 0               ? WavExportOutcome::Copied
                                  : WavExportOutcome::Converted;
    outcome.failure = result;
    return outcome;
}

QString WavExportFolder(const QString &picked)
{
    return picked.endsWith(QLatin1Char('/')) ? picked : picked + QLatin1Char('/');
}

QString WavExportTarget(const QString &recording, const QString &folder)
{
    const QString name = FileNameOf(recording);
    if (recording.endsWith(QLatin1String("wav"), Qt::CaseSensitive))
        return folder + name;
    const int mode = RecordingDecodeMode(recording);
    if (mode == 0)
        return QString();
    const QString extension = mode == kModeTs2 ? QStringLiteral(".TS2") : QStringLiteral(".TS4");
    const qsizetype dot = name.indexOf(extension, 0, Qt::CaseSensitive);
    // A name that ends in the type without its dot still gets a name of its own.
    if (dot < 0)
        return folder + name + QStringLiteral(".wav");
    return folder + name.left(dot + 1) + QStringLiteral("wav");
}

RecordingConverter PackingConverter(G726Packing packing)
{
    return [packing](const QString &recording, int mode, const QString &wav) {
        return ConvertRecordingToWav(recording, mode, wav, packing);
    };
}

QList<WavExportOutcome> ExportRecordingsAsWav(
    const QStringList &recordings, const QString &folder, const RecordingConverter &convert)
{
    WavExportJob job(recordings, folder, convert, 1);
    return job.runToEnd();
}

QList<WavExportOutcome> ExportRecordingsAsWav(
    const SettingsStore &settings, const QStringList &recordings, const QString &folder)
{
    return ExportRecordingsAsWav(
        recordings, folder, PackingConverter(PlaybackSettings(settings).packing()));
}

bool WavExportSucceeded(const QList<WavExportOutcome> &outcomes)
{
    return std::none_of(outcomes.begin(), outcomes.end(),
        [](const WavExportOutcome &outcome) { return outcome.notSaved(); });
}

bool WavExportComplete(const QList<WavExportOutcome> &outcomes)
{
    return std::all_of(outcomes.begin(), outcomes.end(),
        [](const WavExportOutcome &outcome) { return outcome.saved(); });
}

#include "wavexport.h"

#include "converter.h"
#include "core/pathtext.h"
#include "core/trimspaces.h"
#include "playbacksettings.h"
#include "recordingdecode.h"
#include "wavexportjob.h"

#include <algorithm>

namespace {

// What becomes of a recording whose output name a file holds already: a copy leaves it alone;
// a conversion writes over it only where the user allowed it, and never over a recording the
// search lists or a file that came during the export.
WavExportOutcome::Status StatusOverExisting(
    const QString &output, int mode, const WavExportExisting &existing)
{
    if (mode == 0 || existing.keep.contains(output))
        return WavExportOutcome::AlreadyPresent;
    return existing.replace.contains(output) ? WavExportOutcome::Converted
                                             : WavExportOutcome::NameTaken;
}

} // namespace

WavExportOutcome ExportRecordingAsWav(const QString &recording, const QString &folder,
    const RecordingConverter &convert, bool nameTaken, const WavExportExisting &existing)
{
    WavExportOutcome outcome;
    outcome.recording = recording;
    qint64 size = 0;
    if (!PathText::IsRegularFile(recording, &size)) {
        outcome.status = WavExportOutcome::Missing;
        return outcome;
    }
    outcome.output = WavExportTarget(recording, folder);
    if (outcome.output.isEmpty())
        return outcome;
    const int mode = RecordingDecodeMode(recording);
    // As playback tells it: a WAV of no sound would only stand in the way of a good one.
    if (mode != 0 && IsEmptyOrDamagedRecording(size, mode)) {
        outcome.status = WavExportOutcome::EmptyOrDamaged;
        return outcome;
    }
    if (nameTaken) {
        outcome.status = WavExportOutcome::NameTaken;
        return outcome;
    }
    if (PathText::IsRegularFile(outcome.output)) {
        outcome.status = StatusOverExisting(outcome.output, mode, existing);
        if (outcome.status != WavExportOutcome::Converted)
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

QStringList WavExportFilesInTheWay(const QStringList &recordings, const QString &folder)
{
    QStringList files;
    QSet<QString> seen;
    for (const QString &recording : recordings) {
        const QString trimmed = TrimSpaces(recording);
        const int mode = RecordingDecodeMode(trimmed);
        qint64 size = 0;
        // Only a recording that will be converted writes over what is there.
        if (mode == 0 || !PathText::IsRegularFile(trimmed, &size)
            || IsEmptyOrDamagedRecording(size, mode))
            continue;
        const QString output = WavExportTarget(trimmed, folder);
        if (!seen.contains(output) && PathText::IsRegularFile(output))
            files.append(output);
        seen.insert(output);
    }
    return files;
}

QString WavExportFolder(const QString &picked)
{
    return picked.endsWith(QLatin1Char('/')) ? picked : picked + QLatin1Char('/');
}

QString WavExportTarget(const QString &recording, const QString &folder)
{
    const QString name = PathText::FileNameOf(recording);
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
    // One worker, so no two recordings are converted at once.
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
    // True for an empty list as well.
    return std::none_of(outcomes.begin(), outcomes.end(),
        [](const WavExportOutcome &outcome) { return outcome.notSaved(); });
}

bool WavExportComplete(const QList<WavExportOutcome> &outcomes)
{
    return std::all_of(outcomes.begin(), outcomes.end(),
        [](const WavExportOutcome &outcome) { return outcome.saved(); });
}

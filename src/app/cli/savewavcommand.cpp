/*
 * Runs a search and saves the recordings it found as WAV files into one folder. The arguments pass
 * through a chain of parsers, each taking its own options and leaving the rest, until one folder
 * must remain. The search runs to its end before the export job starts; the job hands its outcomes
 * to a callback that prints tab-separated lines on standard output, and a tally follows. Bad
 * options end with status 2, a failed channel binding with the status the binding gives.
 */
#include "channelbinding.h"
#include "commands.h"
#include "indexoptions.h"
#include "packingoption.h"
#include "search/printedfield.h"
#include "searchoptions.h"
#include "standardoutput.h"

#include "audio/converter.h"
#include "audio/recordingdecode.h"
#include "audio/wavexport.h"
#include "audio/wavexportjob.h"
#include "core/appfolder.h"
#include "core/pathtext.h"
#include "index/searchstart.h"
#include "search/searchpath.h"

#include <QThread>

#include <cstdio>
#include <optional>

namespace {

struct SaveWavOptions {
    QString folder;
    std::optional<G726Packing> packing;
    SearchOptions search;
    IndexOptionsParse index;
    QString error;
};

// The one argument that is not a search option is the folder; an unknown option is an error.
QString FolderArgument(const QStringList &rest, QString *folder)
{
    // An empty folder means none was seen yet, so a second plain argument is refused. The search
    // options are already gone, so an argument that still starts with "--" is unknown.
    for (const QString &argument : rest) {
        if (argument.startsWith(QLatin1String("--")) || !folder->isEmpty())
            return QStringLiteral("unexpected argument '%1'").arg(argument);
        *folder = argument;
    }
    if (folder->isEmpty())
        return QStringLiteral("expected the folder DIR to save into");
    if (!IsExistingFolder(*folder))
        return QStringLiteral("not an existing folder: %1").arg(*folder);
    *folder = WavExportFolder(*folder);
    return QString();
}

SaveWavOptions ParseSaveWavOptions(QStringList arguments)
{
    SaveWavOptions options;
    options.index = TakeIndexOptions(&arguments);
    options.error = options.index.error;
    if (options.error.isEmpty())
        options.error = TakePackingOption(arguments, options.packing);
    // An error must leave here, since the assignment from the search parser below would replace
    // it, with an empty text when that parse succeeds.
    if (!options.error.isEmpty())
        return options;
    const SearchOptionsParse parse = ParseSearchOptions(arguments);
    options.search = parse.options;
    // The folder is looked at after the search options have parsed, so a wrong option is reported
    // before a missing folder.
    options.error = parse.ok ? FolderArgument(parse.rest, &options.folder) : parse.error;
    return options;
}

void Print(FILE *stream, const QStringList &cells)
{
    QByteArrayList fields;
    // Through the path bytes, so a name that is not UTF-8 prints its own bytes, not U+FFFD.
    for (const QString &cell : cells)
        fields.append(EscapePrintedField(PathText::ToBytes(cell)));
    std::fprintf(stream, "%s\n", fields.join('\t').constData());
    // Flushed after each line, so a script reading a pipe gets a result as soon as it is printed,
    // not when the buffer fills.
    std::fflush(stream);
}

// The status word sets the number of cells: saved, present and taken have the output before the
// recording, failed has a message after it, and the others have the recording alone.
void PrintOutcome(const WavExportOutcome &outcome)
{
    switch (outcome.status) {
    case WavExportOutcome::Converted:
    case WavExportOutcome::Copied:
        return Print(stdout, { QStringLiteral("saved"), outcome.output, outcome.recording });
    case WavExportOutcome::AlreadyPresent:
        return Print(stdout, { QStringLiteral("present"), outcome.output, outcome.recording });
    case WavExportOutcome::Skipped:
        return Print(stdout, { QStringLiteral("skipped"), outcome.recording });
    case WavExportOutcome::Missing:
        return Print(stdout, { QStringLiteral("missing"), outcome.recording });
    case WavExportOutcome::Failed:
        return Print(
            stdout, { QStringLiteral("failed"), outcome.recording, outcome.failure.message });
    case WavExportOutcome::EmptyOrDamaged:
        return Print(stdout, { QStringLiteral("empty"), outcome.recording });
    case WavExportOutcome::NameTaken:
        return Print(stdout, { QStringLiteral("taken"), outcome.output, outcome.recording });
    case WavExportOutcome::Stopped:
        return Print(stdout, { QStringLiteral("stopped"), outcome.recording });
    }
}

void PrintTally(const QList<WavExportOutcome> &outcomes)
{
    // Indexed by status, so Stopped has to remain the highest value of the enum. Stopped
    // recordings are counted but not printed in the tally; 3 Converted and 2 Copied show as "saved
    // 5".
    int counts[WavExportOutcome::Stopped + 1] = {};
    for (const WavExportOutcome &outcome : outcomes)
        ++counts[outcome.status];
    std::fprintf(stdout,
        "saved %d, already present %d, skipped %d, missing %d, failed %d, name taken %d, "
        "empty or damaged %d\n",
        counts[WavExportOutcome::Converted] + counts[WavExportOutcome::Copied],
        counts[WavExportOutcome::AlreadyPresent], counts[WavExportOutcome::Skipped],
        counts[WavExportOutcome::Missing], counts[WavExportOutcome::Failed],
        counts[WavExportOutcome::NameTaken], counts[WavExportOutcome::EmptyOrDamaged]);
}

} // namespace

int RunSaveWavCommand(const QStringList &arguments)
{
    const SaveWavOptions options = ParseSaveWavOptions(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr,
            "melkrado save-wav: %s\nusage: melkrado save-wav DIR "
            "[--packing rfc3551|aal2] %s\n",
            options.error.toLocal8Bit().constData(),
            SearchOptionsSynopsis().toLocal8Bit().constData());
        return 2;
    }
    const RecordingConverter convert = PackingConverter(PackingToUse(options.packing));
    SearchObserver observer;
    observer.scanFailed = [](const QString &description) {
        std::fprintf(stderr, "melkrado save-wav: %s\n", description.toLocal8Bit().constData());
    };
    observer.walkFailed = observer.scanFailed;
    observer.folderRefused = observer.scanFailed;
    // The binding works on a copy that it may change, and the request is made from that copy, so
    // the binding has to come first.
    SearchOptions search = options.search;
    const ChannelBinding binding = BindDesignatedChannel(search);
    if (!binding.ok()) {
        std::fprintf(stderr, "melkrado save-wav: %s\n", binding.message.toLocal8Bit().constData());
        return binding.exitStatus();
    }
    observer.notice = ToolNotice("save-wav");
    const SearchResult found
        = WaitForSearch(*StartSearch(MakeSearchRequest(search), options.index.asked()), observer);
    QStringList recordings;
    // From the bottom row of the list up, as the window handles a selection of every row.
    for (qsizetype row = found.rows.size() - 1; row >= 0; --row)
        recordings.append(PathText::FromBytes(found.rows.rawPath(row)));
    // One conversion per core; each line is printed once the rows above it have ended.
    WavExportJob job(recordings, options.folder, convert, QThread::idealThreadCount());
    const QList<WavExportOutcome> outcomes = job.runToEnd(PrintOutcome);
    PrintTally(outcomes);
    // An incomplete search gives status 1 even when every recording it found was saved.
    return CheckedStandardOutput(
        "save-wav", WavExportSucceeded(outcomes) && !found.incomplete() ? 0 : 1);
}

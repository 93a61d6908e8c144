#include "channelbinding.h"
#include "commands.h"
#include "indexoptions.h"
#include "search/printedfield.h"
#include "searchoptions.h"
#include "standardoutput.h"

#include "audio/converter.h"
#include "audio/recordingdecode.h"
#include "audio/wavexport.h"
#include "search/searchpath.h"
#include "shell/appfolder.h"
#include "shell/appstate.h"
#include "shell/pathtext.h"

#include <QCoreApplication>
#include <QFile>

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

// Takes "--packing X" or "--packing=X" out of the arguments; the rest are search options.
QString TakePacking(QStringList &arguments, std::optional<G726Packing> &packing)
{
    for (int i = 0; i < arguments.size(); ++i) {
        QString value;
        if (arguments.at(i) == QLatin1String("--packing") && i + 1 < arguments.size())
            value = arguments.takeAt(i + 1);
        else if (arguments.at(i).startsWith(QLatin1String("--packing=")))
            value = arguments.at(i).mid(10);
        else if (arguments.at(i) == QLatin1String("--packing"))
            return QStringLiteral("--packing needs a value");
        else
            continue;
        arguments.removeAt(i--);
        if (value == QLatin1String("rfc3551"))
            packing = G726Packing::Rfc3551;
        else if (value == QLatin1String("aal2"))
            packing = G726Packing::Aal2;
        else
            return QStringLiteral("--packing takes rfc3551 or aal2, not '%1'").arg(value);
    }
    return QString();
}

// The one argument that is not a search option is the folder; an unknown option is an error.
QString FolderArgument(const QStringList &rest, QString *folder)
{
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
        options.error = TakePacking(arguments, options.packing);
    if (!options.error.isEmpty())
        return options;
    const SearchOptionsParse parse = ParseSearchOptions(arguments);
    options.search = parse.options;
    options.error = parse.ok ? FolderArgument(parse.rest, &options.folder) : parse.error;
    return options;
}

// Without --packing the client's setting applies, read from the client's program folder rule.
G726Packing PackingToUse(const SaveWavOptions &options)
{
    if (options.packing)
        return *options.packing;
    if (appState().appFolder.isEmpty())
        appState().appFolder = ResolveAppFolder(QCoreApplication::applicationDirPath());
    return ConfiguredPacking();
}

void Print(FILE *stream, const QStringList &cells)
{
    QByteArrayList fields;
    for (const QString &cell : cells)
        fields.append(EscapePrintedField(QFile::encodeName(cell)));
    std::fprintf(stream, "%s\n", fields.join('\t').constData());
    std::fflush(stream);
}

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
        return Print(stdout, { QStringLiteral("failed"), outcome.recording, outcome.message });
    }
}

void PrintTally(const QList<WavExportOutcome> &outcomes)
{
    int counts[WavExportOutcome::Failed + 1] = {};
    for (const WavExportOutcome &outcome : outcomes)
        ++counts[outcome.status];
    std::fprintf(stdout, "saved %d, already present %d, skipped %d, missing %d, failed %d\n",
        counts[WavExportOutcome::Converted] + counts[WavExportOutcome::Copied],
        counts[WavExportOutcome::AlreadyPresent], counts[WavExportOutcome::Skipped],
        counts[WavExportOutcome::Missing], counts[WavExportOutcome::Failed]);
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
    const G726Packing packing = PackingToUse(options);
    // One pass without the shared work file, so this never collides with a running client.
    const RecordingConverter convert
        = [packing](const QString &recording, int mode, const QString &wav) {
              return DecodeRecordingToWav(recording, mode, wav, packing);
          };
    SearchObserver observer;
    observer.scanFailed = [](const QString &description) {
        std::fprintf(stderr, "melkrado save-wav: %s\n", description.toLocal8Bit().constData());
    };
    observer.walkFailed = observer.scanFailed;
    SearchOptions search = options.search;
    const QString bindingError = BindDesignatedChannel(search);
    if (!bindingError.isEmpty()) {
        std::fprintf(stderr, "melkrado save-wav: %s\n", bindingError.toLocal8Bit().constData());
        return 1;
    }
    const SearchResult found
        = RunSearchAsAsked(MakeSearchRequest(search), observer, options.index, "save-wav");
    QList<WavExportOutcome> outcomes;
    // From the bottom row of the list up, as the window handles a selection of every row.
    for (qsizetype row = found.rows.size() - 1; row >= 0; --row) {
        const QString recording = PathText::FromBytes(found.rows.rawPath(row));
        outcomes += ExportRecordingsAsWav({ recording }, options.folder, convert);
        PrintOutcome(outcomes.last());
    }
    PrintTally(outcomes);
    return CheckedStandardOutput(
        "save-wav", WavExportSucceeded(outcomes) && found.walkFailures == 0 ? 0 : 1);
}

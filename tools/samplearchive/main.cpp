// melkrado-samplearchive: writes a folder tree of sample recordings for demos and benchmarks.
#include "samplearchive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <optional>

namespace {

// Matches the exact lower-case names. Anything else gives nullopt, which ParseOptions() turns into
// an error message.
std::optional<SampleArchiveOptions::Content> ContentNamed(const QString &name)
{
    if (name == QLatin1String("audio"))
        return SampleArchiveOptions::Content::Audio;
    if (name == QLatin1String("sparse"))
        return SampleArchiveOptions::Content::Sparse;
    if (name == QLatin1String("empty"))
        return SampleArchiveOptions::Content::Empty;
    return std::nullopt;
}

// Defaults are given as text and pass through the same parsing and checks as typed values, so a
// changed default must also satisfy ParseOptions().
void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Writes recordings with valid names (TS2, TS4, wav) and a few odd names into FOLDER.\n"
        "The calls fall in the days before now, the last fifth of them today.\n"
        "content: audio = G.726 speech-like signal, sparse = right size but silent and "
        "taking no disk, empty = zero bytes."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("where to write"));
    parser.addOptions({
        { QStringLiteral("recordings"), QStringLiteral("number of recordings"), QStringLiteral("N"),
            QStringLiteral("60") },
        { QStringLiteral("folders"), QStringLiteral("number of folders"), QStringLiteral("N"),
            QStringLiteral("8") },
        { QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("S"),
            QStringLiteral("1") },
        { QStringLiteral("days"), QStringLiteral("days before today the calls start"),
            QStringLiteral("N"), QStringLiteral("7") },
        { QStringLiteral("content"), QStringLiteral("audio, sparse or empty"),
            QStringLiteral("KIND"), QStringLiteral("audio") },
        { QStringLiteral("seconds"), QStringLiteral("call length range"), QStringLiteral("MIN-MAX"),
            QStringLiteral("4-30") },
        { QStringLiteral("packing"), QStringLiteral("rfc3551 or aal2"), QStringLiteral("P"),
            QStringLiteral("rfc3551") },
    });
}

// Returns an empty string on success and otherwise the message to print. Values are stored before
// they are checked, so after an error the options are partly filled and must not be used.
QString ParseOptions(const QCommandLineParser &parser, SampleArchiveOptions &options)
{
    bool okRecordings = false, okFolders = false, okSeed = false, okMin = false, okMax = false;
    bool okDays = false;
    options.days = parser.value(QStringLiteral("days")).toInt(&okDays);
    options.recordings = parser.value(QStringLiteral("recordings")).toLongLong(&okRecordings);
    options.folders = parser.value(QStringLiteral("folders")).toInt(&okFolders);
    // An unsigned conversion, so a seed such as "-1" counts as invalid.
    options.seed = parser.value(QStringLiteral("seed")).toUInt(&okSeed);
    // "4-30" gives 4 and 30. A single number such as "10" is both first and last part, so every
    // call lasts 10 seconds. "-5" has an empty first part and is refused.
    const QStringList range = parser.value(QStringLiteral("seconds")).split(QLatin1Char('-'));
    options.minSeconds = range.value(0).toInt(&okMin);
    options.maxSeconds = range.value(range.size() - 1).toInt(&okMax);
    const auto content = ContentNamed(parser.value(QStringLiteral("content")));
    const QString packing = parser.value(QStringLiteral("packing"));
    // At least one folder and one day are required, but 0 recordings are allowed.
    if (!okRecordings || options.recordings < 0 || !okFolders || options.folders < 1 || !okSeed
        || !okDays || options.days < 1)
        return QStringLiteral("--recordings, --folders, --seed and --days take whole numbers");
    if (!okMin || !okMax || options.minSeconds < 1 || options.maxSeconds < options.minSeconds)
        return QStringLiteral("--seconds takes MIN-MAX with 1 <= MIN <= MAX");
    // Has to stay ahead of the dereference of content below, which is valid only once an unknown
    // name has been turned away.
    if (!content || (packing != QLatin1String("rfc3551") && packing != QLatin1String("aal2")))
        return QStringLiteral("--content takes audio, sparse or empty; --packing rfc3551 or aal2");
    options.content = *content;
    options.packing = packing == QLatin1String("aal2") ? G726Packing::Aal2 : G726Packing::Rfc3551;
    if (parser.positionalArguments().size() != 1)
        return QStringLiteral("give one FOLDER");
    // A relative folder is resolved against the current directory here, so the closing summary
    // prints the full path.
    options.root = QDir(parser.positionalArguments().first()).absolutePath();
    return {};
}

} // namespace

// The exit status tells the failures apart: 2 for options that ParseOptions() refuses, 1 for a
// failed write, 0 for success.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    AddOptions(parser);
    // Ends the program itself after printing the help or on an unknown option, so the code below
    // sees only options that are known.
    parser.process(app);
    SampleArchiveOptions options;
    const QString error = ParseOptions(parser, options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "melkrado-samplearchive: %s\n", qPrintable(error));
        return 2;
    }
    SampleArchive archive(options);
    // Stops at the first failure, and files written up to then stay on disk.
    const ConvertResult result = archive.write();
    if (!result.ok()) {
        std::fprintf(stderr, "melkrado-samplearchive: %s\n", qPrintable(result.message));
        return 1;
    }
    // Read after write(), which does the counting. The summary goes to standard output and errors
    // to standard error, so a script can separate them.
    const SampleArchiveCounts &counts = archive.counts();
    std::printf("%s: %lld TS2, %lld TS4, %lld WAV recordings, %lld special names, %d folders, "
                "%lld bytes\n",
        qPrintable(options.root), counts.ts2, counts.ts4, counts.wav, counts.otherFiles,
        counts.folders, counts.bytes);
    return 0;
}

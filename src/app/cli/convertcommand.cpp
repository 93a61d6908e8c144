#include "commands.h"
#include "packingoption.h"

#include "audio/converter.h"
#include "audio/recordingdecode.h"
#include "audio/wavesignature.h"

#include <cstdio>
#include <optional>

namespace {

constexpr char kSynopsis[] = "convert [--packing rfc3551|aal2] RECORDING WAV";

struct ConvertOptions {
    std::optional<G726Packing> packing;
    QStringList paths;
    QString error;
};

// Works on its own copy of the list, since options are taken off the front until the paths remain.
// The caller has to look at error before using paths: only an empty error means there are exactly
// two.
ConvertOptions ParseConvertOptions(QStringList arguments)
{
    ConvertOptions options;
    options.error = TakePackingOption(arguments, options.packing);
    if (!options.error.isEmpty())
        return options;
    // Options are looked for only before the first path. "--fast a.TS2 b.wav" stops with an
    // unknown option, while "-- --a.wav b.wav" drops the bare "--" and keeps a path that begins
    // with dashes.
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--"))
            break;
        options.error = QStringLiteral("unknown option '%1'").arg(option);
        return options;
    }
    options.paths = arguments;
    if (options.error.isEmpty() && options.paths.size() != 2)
        options.error = QStringLiteral("expected RECORDING WAV");
    return options;
}

// Why a file that is not a TS2 or TS4 recording cannot be handed on as a WAV; "" when it can.
QString RefusalReason(const QString &recording)
{
    if (ReadWaveSignature(recording) != WaveSignature::NotWave)
        return QString(); // a WAV, or a file whose copy reports what is wrong with it
    // For "call.ts2" this is "ts2", which differs from TS2 only in case and gets the message that
    // explains it; "call.mp3" gets the general one.
    const QString type = recording.right(3);
    const bool wrongCase = type.compare(QLatin1String("TS2"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("TS4"), Qt::CaseInsensitive) == 0;
    // Both values go into one arg() call, so a "%2" inside the file name is not taken for a
    // placeholder.
    if (wrongCase)
        return QStringLiteral("%1 is not converted: the types TS2 and TS4 are matched "
                              "case-sensitively, so '%2' is neither, and the file is not a WAV")
            .arg(recording, type);
    return QStringLiteral("%1 is neither a TS2 or TS4 recording (the type is matched "
                          "case-sensitively) nor a WAV file with a RIFF WAVE header")
        .arg(recording);
}

} // namespace

int RunConvertCommand(const QStringList &arguments)
{
    const ConvertOptions options = ParseConvertOptions(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "melkrado convert: %s\nusage: melkrado %s\n",
            options.error.toLocal8Bit().constData(), kSynopsis);
        return 2;
    }
    const QString &recording = options.paths.at(0);
    const QString &wav = options.paths.at(1);
    const int mode = RecordingDecodeMode(recording);
    const QString refusal = mode == 0 ? RefusalReason(recording) : QString();
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "melkrado convert: %s\n", refusal.toLocal8Bit().constData());
        return 1;
    }
    const ConvertResult result = mode == 0
        ? CopyFileUnchanged(recording, wav)
        : ConvertRecordingToWav(recording, mode, wav, PackingToUse(options.packing));
    if (result.ok())
        return 0;
    std::fprintf(stderr, "melkrado convert: %s\n", result.message.toLocal8Bit().constData());
    return 1;
}

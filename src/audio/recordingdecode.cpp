/*
 * Decides from a path whether a recording needs converting, and runs the conversion with the
 * packing stored in the settings. The converter's work file is removed after each run, successful
 * or not.
 */
#include "recordingdecode.h"

#include "converter.h"
#include "core/pathtext.h"
#include "playbacksettings.h"
#include "posixfile.h"

#include <cerrno>
#include <unistd.h>

namespace {

ConvertResult removeWorkFile(const QString &workFile)
{
    // A file that is already gone is the wanted state, so ENOENT is success.
    if (::unlink(PathText::ToBytes(workFile).constData()) == 0 || errno == ENOENT)
        return ConvertResult::success();
    return ConvertResult::failure(
        ConvertResult::WorkFileNotDeleted, workFile, SystemErrorText(errno));
}

} // namespace

int RecordingDecodeMode(const QString &path)
{
    // No dot is asked for: "a.TS2" and "aTS2" both match, "a.ts2" does not.
    if (path.endsWith(QLatin1String("TS2"), Qt::CaseSensitive))
        return kModeTs2;
    if (path.endsWith(QLatin1String("TS4"), Qt::CaseSensitive))
        return kModeTs4;
    return 0;
}

QString ConverterWorkFile(const QString &appFolder)
{
    return appFolder + QStringLiteral("Ts.lam");
}

ConvertResult ConvertRecordingToWav(
    const SettingsStore &settings, const QString &recording, int mode, const QString &wav)
{
    // Calls the overload that takes a packing. The setting is read for each conversion, so a
    // change counts from the next one.
    const ConvertResult result
        = ConvertRecordingToWav(recording, mode, wav, PlaybackSettings(settings).packing());
    const ConvertResult removal = removeWorkFile(ConverterWorkFile(settings.programFolder()));
    // A failed conversion is reported ahead of a failed removal; after a good conversion, a failed
    // removal still makes the result a failure.
    return result.ok() ? removal : result;
}

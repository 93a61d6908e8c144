/*
 * Turns a TS2 or TS4 recording into a WAV file in two steps: G.726 to A-law in a work file, then
 * A-law to WAV. The entry points differ in where the work file lies and where the packing comes
 * from, and both conversions end in ConvertRecordingViaWorkFile(), which also removes the work
 * file.
 */
#include "recordingdecode.h"

#include "converter.h"
#include "core/pathtext.h"
#include "core/workfiles.h"
#include "playbacksettings.h"
#include "posixfile.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace {

ConvertResult removeWorkFile(const QString &workFile)
{
    // A file that is already gone counts as removed, so a first step that created nothing adds no
    // second error.
    if (::unlink(PathText::ToBytes(workFile).constData()) == 0 || errno == ENOENT)
        return ConvertResult::success();
    return ConvertResult::failure(
        ConvertResult::WorkFileNotDeleted, workFile, SystemErrorText(errno));
}

} // namespace

int RecordingDecodeMode(const QString &path)
{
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
    return ConvertRecordingViaWorkFile(recording, mode, wav,
        ConverterWorkFile(settings.programFolder()), PlaybackSettings(settings).packing());
}

ConvertResult ConvertRecordingViaOwnWorkFile(const QString &recording, int mode, const QString &wav,
    const QString &workFolder, G726Packing packing)
{
    const QByteArray workFile = NewWorkFileName(PathText::ToBytes(workFolder));
    // Registered before the conversion can create the file and unregistered only after its
    // removal, so the name is listed for as long as the file may exist.
    const int slot = RegisterWorkFile(workFile);
    const ConvertResult result
        = ConvertRecordingViaWorkFile(recording, mode, wav, PathText::FromBytes(workFile), packing);
    UnregisterWorkFile(slot);
    return result;
}

ConvertResult ConvertRecordingViaWorkFile(const QString &recording, int mode, const QString &wav,
    const QString &workFile, G726Packing packing)
{
    ConvertResult result = BF_G726ToG711(recording, mode, workFile, packing);
    if (result.ok())
        result = BF_AlawToWave(workFile, wav);
    // Removal runs after a failure too, but its own error is returned only when both steps
    // succeeded, so it does not hide why a conversion failed.
    const ConvertResult removal = removeWorkFile(workFile);
    return result.ok() ? removal : result;
}

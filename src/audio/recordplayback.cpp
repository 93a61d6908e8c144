/*
 * Prepares a record on a click and plays it on a double click. The two share m_fileToPlay: the
 * click sets it to the recording, its converted WAV or the missing-file marker, and the double
 * click plays it if it names a file at that moment. m_emptyOrDamaged travels the same way and
 * makes the embedded player show a notice instead of playing. Failures while preparing come back
 * as results to click(), which reports them once.
 */
#include "recordplayback.h"

#include "converter.h"
#include "core/pathtext.h"
#include "core/trimspaces.h"
#include "desktop/desktop.h"
#include "playbackhost.h"
#include "posixfile.h"
#include "recordingdecode.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <unistd.h>

namespace {

// Positions in the text catalogue: the size box text for a missing recording, and the start of the
// window caption.
constexpr int kNonentityOffset = 272;
constexpr int kCaptionOffset = 101;

bool IsExistingFile(const QString &path)
{
    return PathText::IsRegularFile(path);
}

} // namespace

const QString RecordPlayback::kMissingFileMarker = QStringLiteral("c:\\dsafkdsjf.wad");
const QString RecordPlayback::kPlaybackWavName = QStringLiteral("Test.wav");

ConvertResult RemoveFileIfPresent(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return ConvertResult::success();
    return ConvertResult::failure(ConvertResult::WorkFileNotDeleted, path, SystemErrorText(errno));
}

// The host and the player choice are kept as references, so both must outlive this object.
RecordPlayback::RecordPlayback(
    const ClientContext &context, PlaybackHost &host, const PlayerChoice &player)
    : m_context(context)
    , m_host(host)
    , m_player(player)
{
}

QString RecordPlayback::SizeText(qint64 bytes)
{
    // 1536000 bytes are 1500 kilobytes, shown as "1,500KB" in an English locale; 500 bytes round
    // to "0KB".
    return QLocale().toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral("KB");
}

void RecordPlayback::click(const QString &recordPath, bool listHasRecords)
{
    if (!listHasRecords)
        return;
    const QString path = TrimSpaces(recordPath);
    // A further click on the same record ends here, before it could stop the player or convert
    // again. An empty cell clicked first ends here too, since m_lastClickedFile starts empty.
    if (path == m_lastClickedFile)
        return;
    if (m_host.isPlayerPlaying())
        m_host.stopPlayer();
    // Both are set before prepare(), which may replace them: m_fileToPlay by the WAV or the
    // marker, m_lastClickedFile by the marker.
    m_lastClickedFile = path;
    m_fileToPlay = path;
    m_emptyOrDamaged.clear();
    m_host.setWindowCaption(m_context.texts.catalogue(kCaptionOffset) + QStringLiteral("  ")
        + PathText::DisplayText(path));
    m_host.setBusyPointer(true);
    const ConvertResult result = prepare(path);
    // The pointer is restored before a failure is reported, so the message box does not appear
    // under an hourglass.
    m_host.setBusyPointer(false);
    if (result.ok())
        return;
    // An unconverted TS2 or TS4 recording is no audio a player can play.
    if (RecordingDecodeMode(path) != 0)
        m_fileToPlay = kMissingFileMarker;
    reportFailure(result.textIn(m_context.texts.language()));
}

ConvertResult RecordPlayback::prepare(const QString &path)
{
    qint64 size = 0;
    if (!PathText::IsRegularFile(path, &size)) {
        if (m_player.type == PlayerChoice::Embedded)
            markMissing();
        // A missing recording is no failure here and raises no message box. With the other player
        // types m_fileToPlay keeps the path, and doubleClick() finds no file there.
        return ConvertResult::success();
    }
    m_host.setSizeText(SizeText(size));
    ConvertResult result
        = RemoveFileIfPresent(ConverterWorkFile(m_context.settings.programFolder()));
    if (!result.ok())
        return result;
    if (const int mode = RecordingDecodeMode(path)) {
        result = convertForPlayback(path, mode);
        if (!result.ok())
            return result;
        // The size is that of the recording, not of the WAV made from it.
        if (IsEmptyOrDamagedRecording(size, mode))
            m_emptyOrDamaged = path;
    }
    if (m_player.type == PlayerChoice::Embedded && m_host.isPlayerPlaying())
        m_host.stopPlayer();
    return ConvertResult::success();
}

ConvertResult RecordPlayback::convertForPlayback(const QString &path, int mode)
{
    const QString wav = m_context.settings.programFolder() + kPlaybackWavName;
    // The embedded player may still hold the WAV of the record before, so it must let go before
    // that file is deleted and rewritten. Deleting it first also keeps a failed conversion from
    // leaving another record's sound under this name.
    m_host.setPlayerFileName(kMissingFileMarker);
    ConvertResult result = RemoveFileIfPresent(wav);
    if (!result.ok())
        return result;
    result = ConvertRecordingToWav(m_context.settings, path, mode, wav);
    if (result.ok())
        m_fileToPlay = wav;
    return result;
}

void RecordPlayback::markMissing()
{
    m_fileToPlay = kMissingFileMarker;
    m_host.setSizeText(m_context.texts.catalogue(kNonentityOffset));
    // With the marker as last clicked file, a new click on the same row differs from it and looks
    // for the file again.
    m_lastClickedFile = kMissingFileMarker;
}

void RecordPlayback::reportFailure(const QString &description)
{
    m_context.desktop.messageBox(description, Desktop::Information, QString());
}

void RecordPlayback::doubleClick()
{
    const QString file = m_fileToPlay;
    // Checked at the double click, so a file deleted since the click starts nothing, and neither
    // does the marker.
    if (!IsExistingFile(file))
        return;
    switch (m_player.type) {
    case PlayerChoice::SystemDefault:
        if (!m_context.desktop.openWithDefaultProgram(file))
            reportFailure(m_context.texts.added(AddedText::DefaultProgramFailed).arg(file));
        break;
    case PlayerChoice::OtherPlayer:
        // The shell's answer is not examined: a player that will not start is not reported.
        if (!m_player.otherPlayerPath.isEmpty())
            m_context.desktop.startProgram(
                m_player.otherPlayerPath, { QStringLiteral("/play"), file });
        break;
    // Takes the embedded type and unknown stored numbers alike.
    default:
        playInEmbeddedPlayer(file);
        break;
    }
}

void RecordPlayback::playInEmbeddedPlayer(const QString &file)
{
    if (m_emptyOrDamaged.isEmpty()) {
        m_host.setPlayerFileName(file);
        return;
    }
    m_host.showPlayerNotice(m_context.texts.added(AddedText::RecordingEmptyOrDamaged),
        m_context.texts.added(AddedText::RecordingEmptyOrDamagedDetail)
            .arg(PathText::DisplayText(m_emptyOrDamaged)));
}

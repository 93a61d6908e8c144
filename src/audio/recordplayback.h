#pragma once

#include "audio/convertresult.h"
#include "audio/playerchoice.h"
#include "desktop/clientcontext.h"

#include <QString>

class PlaybackHost;

/// The grid's click and double click: a click prepares a record (caption, size box, and the
/// conversion of a TS2 or TS4 recording into "Test.wav" in the program folder), a double click
/// plays the prepared file with the chosen player. A click never plays.
class RecordPlayback {
public:
    /// Names no file: given to the embedded player to make it let go of its file, and kept as
    /// the file to play when the clicked recording is missing.
    static const QString kMissingFileMarker;
    /// The playable WAV of the record clicked last, in the program folder.
    static const QString kPlaybackWavName;

    /// player is read at each double click, so a choice the settings form saves counts at once.
    RecordPlayback(const ClientContext &context, PlaybackHost &host, const PlayerChoice &player);

    /// The click on a row whose RecordFile cell is recordPath; listHasRecords is false when the
    /// grid holds no row at all. Failures are shown with the information icon, empty caption.
    void click(const QString &recordPath, bool listHasRecords);
    /// The double click: plays fileToPlay() when it names a file. A TS2 or TS4 recording of
    /// less than a second (the list shows 00:00:00 for it: empty, or cut off by a failing
    /// recorder) is not handed to the embedded player, whose line says why instead.
    void doubleClick();

    /// The prepared file: the recording, its playback WAV, kMissingFileMarker, or "".
    const QString &fileToPlay() const { return m_fileToPlay; }
    /// Forgets the prepared file, as a sort of the grid does; the next double click plays nothing.
    void forgetFileToPlay() { m_fileToPlay.clear(); }

    /// The recording the click processed last ("" before the first).
    const QString &lastClickedFile() const { return m_lastClickedFile; }

    /// The size box text for a file of this many bytes: kilobytes, no decimals, the locale's
    /// digit grouping, then "KB".
    static QString SizeText(qint64 bytes);

private:
    ConvertResult prepare(const QString &path);
    void playInEmbeddedPlayer(const QString &file);
    ConvertResult convertForPlayback(const QString &path, int mode);
    void markMissing();
    void reportFailure(const QString &description);

    ClientContext m_context;
    PlaybackHost &m_host;
    const PlayerChoice &m_player;
    QString m_lastClickedFile;
    QString m_fileToPlay;
    QString m_emptyOrDamaged; // the recording whose playback WAV holds no call worth playing
};

/// Deletes the file when it exists; a failure comes back with the system's reason.
ConvertResult RemoveFileIfPresent(const QString &path);

#pragma once

#include "audio/playbackhost.h"
#include "audio/recordplayback.h"
#include "audio/ui/embeddedplayer.h"
#include "audio/ui/playbackwindowcontrols.h"

#include <QObject>
#include <QPointer>
#include <QString>

class WavExportRun;

/// Playback and the WAV export on the main window: the grid's click and double click, the
/// popup's "Save as WAV", and the embedded player MediaPlayer1 that they drive.
class MainWindowPlayback : public QObject, public PlaybackHost {
    Q_OBJECT

public:
    /// The player is made without a parent; the window puts it in the place of its placeholder.
    MainWindowPlayback(const ClientContext &context, const PlaybackWindowControls &controls,
        const PlayerChoice &player, QObject *parent = nullptr);
    ~MainWindowPlayback() override;

    EmbeddedPlayer *player() const { return m_player; }
    const RecordPlayback &playback() const { return m_playback; }

    /// Prepares the record of the clicked row; does nothing while a search runs.
    void recordClicked(int row);
    /// Plays the prepared record; the row plays no part, the click chose the file.
    void recordDoubleClicked(int row);
    /// Starts a Save as WAV unless one runs; the window stays live while it goes.
    void saveAsWav();
    bool isExporting() const { return !m_export.isNull(); }
    /// Asks the running Save as WAV to end; the recordings saved so far stay.
    void stopExport();

    // PlaybackHost
    bool isPlayerPlaying() const override;
    void stopPlayer() override;
    void setPlayerFileName(const QString &path) override;
    void setWindowCaption(const QString &caption) override;
    void setSizeText(const QString &text) override;
    void showPlayerNotice(const QString &text, const QString &detail) override;
    void setBusyPointer(bool busy) override;

signals:
    /// A Save as WAV has shown its closing message.
    void wavExportFinished();

private:
    ClientContext m_context;
    PlaybackWindowControls m_controls;
    QPointer<EmbeddedPlayer> m_player;
    RecordPlayback m_playback;
    QString m_lastWavFolder; // where the next Save as WAV's picker starts
    QPointer<WavExportRun> m_export; // the Save as WAV running, if any
};

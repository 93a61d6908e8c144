#pragma once

#include "core/uitexts.h"

#include <QString>
#include <QWidget>

class PlayerControls;
class QAudioOutput;
class QMediaPlayer;

/// The media player embedded in the main window, MediaPlayer1: a QMediaPlayer with its audio
/// output, driven by the intents of its PlayerControls.
class EmbeddedPlayer : public QWidget {
    Q_OBJECT

public:
    explicit EmbeddedPlayer(const UiTexts &texts, QWidget *parent = nullptr);
    ~EmbeddedPlayer() override;

    /// Opens the file and starts playing it at once, replacing what played before; a path that
    /// names no file only makes the player let go of the file it holds.
    void setFileName(const QString &path);
    /// The file the player holds; "" when it holds none.
    QString fileName() const;
    bool isPlaying() const;
    void stop();

    /// Lets go of the file and says in the time label, in the user's language, that it cannot
    /// be played; the reason goes into the label's tooltip.
    void showPlaybackFailure(const QString &reason);
    /// Lets go of the file and shows text in the time label, with detail as its tooltip.
    void showNotice(const QString &text, const QString &detail);

    QMediaPlayer *mediaPlayer() const { return m_player; }
    QAudioOutput *audioOutput() const { return m_audioOutput; }
    PlayerControls *controls() const { return m_controls; }

private:
    void connectControls();
    void jump(qint64 milliseconds);
    void reportError();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audioOutput = nullptr;
    PlayerControls *m_controls = nullptr;
    UiTexts m_texts;
};

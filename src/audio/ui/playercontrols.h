#pragma once

#include "core/uitexts.h"

#include <QMediaPlayer>
#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

/// The embedded player's buttons and sliders. It only shows the state it is given and emits
/// what the operator asks for; the player wires the intents to its QMediaPlayer.
class PlayerControls : public QWidget {
    Q_OBJECT

public:
    /// Milliseconds that the back and forward buttons jump.
    static constexpr qint64 kJumpMs = 5000;

    explicit PlayerControls(const UiTexts &texts, QWidget *parent = nullptr);

    QMediaPlayer::PlaybackState state() const { return m_state; }
    float volume() const;
    qreal playbackRate() const;

public slots:
    void setState(QMediaPlayer::PlaybackState state);
    void setDuration(qint64 milliseconds);
    void setPosition(qint64 milliseconds);
    void setVolume(float volume);
    void setPlaybackRate(qreal rate);
    /// Shows in the time label that the file cannot be played, with the reason as its tooltip,
    /// until clearError().
    void setErrorText(const QString &text, const QString &reason);
    void clearError();

signals:
    void play();
    void pause();
    void stop();
    void seek(qint64 milliseconds);
    /// Back (negative) or forward by the given milliseconds from where the player is.
    void jump(qint64 milliseconds);
    void changeVolume(float volume);
    void changeRate(qreal rate);

private:
    QToolButton *makeButton(const QString &name, int standardIcon, const QString &tip);
    void buildLayout();
    void playClicked();
    void showTime();

    UiTexts m_texts;
    QMediaPlayer::PlaybackState m_state = QMediaPlayer::StoppedState;
    qint64 m_duration = 0;
    qint64 m_position = 0;
    QString m_errorText; // shown in place of the time while not empty
    QSlider *m_positionSlider = nullptr;
    QLabel *m_timeLabel = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_playButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
    QToolButton *m_stopButton = nullptr;
    QSlider *m_volumeSlider = nullptr;
    QComboBox *m_rateBox = nullptr;
};

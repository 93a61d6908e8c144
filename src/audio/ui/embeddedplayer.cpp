/*
 * Joins a QMediaPlayer and its audio output to a row of controls. Requests run from the controls
 * to the player, and the controls show what the player reports back, so they also follow changes
 * made in code. Giving a file name starts playback at once. Failures arrive later by signal and
 * end in showNotice(), which empties the player and puts the reason in the controls until the next
 * file name clears it.
 */
#include "audio/ui/embeddedplayer.h"

#include "audio/ui/playercontrols.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>

EmbeddedPlayer::EmbeddedPlayer(const UiTexts &texts, QWidget *parent)
    : QWidget(parent)
    , m_player(new QMediaPlayer(this))
    , m_audioOutput(new QAudioOutput(this))
    , m_controls(new PlayerControls(texts, this))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("MediaPlayer1"));
    m_player->setAudioOutput(m_audioOutput);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_controls);
    // volumeChanged tells only of later changes, so the starting volume is handed over here.
    m_controls->setVolume(m_audioOutput->volume());
    connectControls();
}

EmbeddedPlayer::~EmbeddedPlayer() = default;

void EmbeddedPlayer::connectControls()
{
    // The first group carries the user's requests to the player, the second carries its state
    // back. A new volume therefore returns to the controls through volumeChanged; the circle ends
    // there, as Qt sends the signal only when the value really changes.
    connect(m_controls, &PlayerControls::play, m_player, &QMediaPlayer::play);
    connect(m_controls, &PlayerControls::pause, m_player, &QMediaPlayer::pause);
    connect(m_controls, &PlayerControls::stop, m_player, &QMediaPlayer::stop);
    connect(m_controls, &PlayerControls::seek, m_player, &QMediaPlayer::setPosition);
    connect(m_controls, &PlayerControls::jump, this, &EmbeddedPlayer::jump);
    connect(m_controls, &PlayerControls::changeVolume, m_audioOutput, &QAudioOutput::setVolume);
    connect(m_controls, &PlayerControls::changeRate, m_player, &QMediaPlayer::setPlaybackRate);

    connect(m_player, &QMediaPlayer::playbackStateChanged, m_controls, &PlayerControls::setState);
    connect(m_player, &QMediaPlayer::durationChanged, m_controls, &PlayerControls::setDuration);
    connect(m_player, &QMediaPlayer::positionChanged, m_controls, &PlayerControls::setPosition);
    connect(
        m_player, &QMediaPlayer::playbackRateChanged, m_controls, &PlayerControls::setPlaybackRate);
    connect(m_audioOutput, &QAudioOutput::volumeChanged, m_controls, &PlayerControls::setVolume);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &EmbeddedPlayer::reportError);
}

void EmbeddedPlayer::setFileName(const QString &path)
{
    m_player->stop();
    m_controls->clearError();
    // An empty source makes the player let go of its file, so the file can then be deleted or
    // rewritten.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_player->setSource(QUrl());
        m_controls->setDuration(0);
        m_controls->setPosition(0);
        return;
    }
    // Opening the same file again must reread it: the work file may have been rewritten.
    m_player->setSource(QUrl());
    // fromLocalFile() keeps characters such as "#" or "%" in a path from being read as URL syntax.
    m_player->setSource(QUrl::fromLocalFile(path));
    // Loading goes on after setSource() returns, so a file that cannot be played shows up later,
    // through errorOccurred.
    m_player->play();
}

QString EmbeddedPlayer::fileName() const
{
    return m_player->source().toLocalFile();
}

bool EmbeddedPlayer::isPlaying() const
{
    // A paused player does not count as playing.
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void EmbeddedPlayer::stop()
{
    m_player->stop();
}

void EmbeddedPlayer::jump(qint64 milliseconds)
{
    const qint64 duration = m_player->duration();
    // The target is kept within the recording: from 3000 a jump of -10000 goes to 0, and from
    // 58000 of 60000 a jump of 10000 goes to 60000. A duration of 0 means it is not known yet, so
    // there is no upper limit.
    qint64 target = qMax<qint64>(0, m_player->position() + milliseconds);
    if (duration > 0)
        target = qMin(target, duration);
    m_player->setPosition(target);
}

void EmbeddedPlayer::reportError()
{
    // The text is fetched before showNotice() stops the player and empties its source.
    showPlaybackFailure(m_player->errorString());
}

void EmbeddedPlayer::showPlaybackFailure(const QString &reason)
{
    showNotice(m_texts.added(AddedText::PlaybackFailed),
        m_texts.added(AddedText::PlaybackFailedDetail).arg(reason));
}

void EmbeddedPlayer::showNotice(const QString &text, const QString &detail)
{
    // A pause icon over a dead stream would promise playback that never comes.
    m_player->stop();
    m_player->setSource(QUrl());
    // The controls are reset directly, without relying on the player's signals for it.
    m_controls->setState(QMediaPlayer::StoppedState);
    m_controls->setDuration(0);
    m_controls->setPosition(0);
    m_controls->setErrorText(text, detail);
}

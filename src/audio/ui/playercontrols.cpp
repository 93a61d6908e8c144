/*
 * Shows the play state, position, volume and speed it is given, and turns the operator's actions
 * into signals. State comes in through the set methods; the signals connected here (clicked,
 * actionTriggered, activated) come from the operator, so setting a slider or the speed box from
 * code sends no request back. Position, duration and error text meet in showTime(), where a stored
 * error text holds the label until clearError().
 */
#include "audio/ui/playercontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTime>
#include <QToolButton>

namespace {

constexpr qreal kRates[] = { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };
// The index of 1.0 in kRates; it has to move when a rate is put in before that one.
constexpr int kNormalRateIndex = 2;

QString TimeText(qint64 milliseconds)
{
    // The modulo keeps the value inside the one day a QTime can hold. The format goes by the full
    // value: 65,000 ms gives 1:05, and 3,725,000 ms gives 1:02:05.
    const QTime time = QTime(0, 0).addMSecs(int(milliseconds % (24 * 3600 * 1000)));
    return time.toString(
        milliseconds >= 3600 * 1000 ? QStringLiteral("h:mm:ss") : QStringLiteral("m:ss"));
}

}

PlayerControls::PlayerControls(const UiTexts &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("PlayerControls"));
    m_positionSlider = new QSlider(Qt::Horizontal, this);
    m_positionSlider->setObjectName(QStringLiteral("PositionSlider"));
    // With an empty range the thumb cannot move until setDuration() brings a length.
    m_positionSlider->setRange(0, 0);
    m_positionSlider->setAccessibleName(m_texts.added(AddedText::PlayerPosition));
    // The slider counts in milliseconds, so an arrow key or a page click moves as far as the jump
    // buttons do.
    m_positionSlider->setSingleStep(int(kJumpMs));
    m_positionSlider->setPageStep(int(kJumpMs));
    // Drags, page clicks and arrow keys all arrive here with the new position.
    connect(m_positionSlider, &QSlider::actionTriggered, this,
        [this] { emit seek(m_positionSlider->sliderPosition()); });
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("TimeLabel"));
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_backButton = makeButton(QStringLiteral("BackButton"), QStyle::SP_MediaSeekBackward,
        m_texts.added(AddedText::PlayerBack));
    connect(m_backButton, &QToolButton::clicked, this, [this] { emit jump(-kJumpMs); });
    m_playButton = makeButton(
        QStringLiteral("PlayButton"), QStyle::SP_MediaPlay, m_texts.added(AddedText::PlayerPlay));
    connect(m_playButton, &QToolButton::clicked, this, &PlayerControls::playClicked);
    m_forwardButton = makeButton(QStringLiteral("ForwardButton"), QStyle::SP_MediaSeekForward,
        m_texts.added(AddedText::PlayerForward));
    connect(m_forwardButton, &QToolButton::clicked, this, [this] { emit jump(kJumpMs); });
    m_stopButton = makeButton(
        QStringLiteral("StopButton"), QStyle::SP_MediaStop, m_texts.added(AddedText::PlayerStop));
    connect(m_stopButton, &QToolButton::clicked, this, &PlayerControls::stop);
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setObjectName(QStringLiteral("VolumeSlider"));
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setValue(100);
    m_volumeSlider->setToolTip(m_texts.added(AddedText::PlayerVolume));
    m_volumeSlider->setAccessibleName(m_volumeSlider->toolTip());
    // At this signal sliderPosition() already holds the new place while value() still holds the
    // old one. A position of 75 is sent as 0.75.
    connect(m_volumeSlider, &QSlider::actionTriggered, this,
        [this] { emit changeVolume(float(m_volumeSlider->sliderPosition()) / 100.0f); });
    m_rateBox = new QComboBox(this);
    m_rateBox->setObjectName(QStringLiteral("RateBox"));
    m_rateBox->setToolTip(m_texts.added(AddedText::PlayerSpeed));
    m_rateBox->setAccessibleName(m_rateBox->toolTip());
    // The rate itself goes into the item data, which is what gets read back; the text, such as
    // 0.75x, is for display.
    for (qreal rate : kRates)
        m_rateBox->addItem(QString::number(rate) + QStringLiteral("x"), rate);
    m_rateBox->setCurrentIndex(kNormalRateIndex);
    connect(m_rateBox, &QComboBox::activated, this,
        [this](int index) { emit changeRate(m_rateBox->itemData(index).toReal()); });
    buildLayout();
    // Needs the label made above; with both times still 0 it shows 0:00/0:00.
    showTime();
}

// The tip doubles as the accessible name, since the button shows an icon and no text. standardIcon
// is cast back to QStyle::StandardPixmap, so it must be a value of that enum.
QToolButton *PlayerControls::makeButton(const QString &name, int standardIcon, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(standardIcon)));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// Two rows, so that the whole player fits the main window's small player box.
void PlayerControls::buildLayout()
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_positionSlider, 0, 0);
    layout->addWidget(m_timeLabel, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    for (QToolButton *button : { m_backButton, m_playButton, m_forwardButton, m_stopButton })
        buttons->addWidget(button);
    buttons->addSpacing(4);
    buttons->addWidget(m_volumeSlider, 1);
    layout->addLayout(buttons, 1, 0);
    layout->addWidget(m_rateBox, 1, 1);
    // Spare width goes to the column with the sliders, and within its lower row to the volume
    // slider, the one item there with a stretch.
    layout->setColumnStretch(0, 1);
}

float PlayerControls::volume() const
{
    return float(m_volumeSlider->value()) / 100.0f;
}

qreal PlayerControls::playbackRate() const
{
    return m_rateBox->currentData().toReal();
}

// Goes by the state last given to setState(); paused and stopped both ask for play. The click
// changes neither the state nor the icon, which wait for the next setState().
void PlayerControls::playClicked()
{
    if (m_state == QMediaPlayer::PlayingState)
        emit pause();
    else
        emit play();
}

void PlayerControls::setState(QMediaPlayer::PlaybackState state)
{
    m_state = state;
    const bool playing = state == QMediaPlayer::PlayingState;
    m_playButton->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_playButton->setToolTip(
        playing ? m_texts.added(AddedText::PlayerPause) : m_texts.added(AddedText::PlayerPlay));
    m_playButton->setAccessibleName(m_playButton->toolTip());
}

void PlayerControls::setDuration(qint64 milliseconds)
{
    m_duration = milliseconds;
    // QSlider works in int, so a length beyond INT_MAX milliseconds, about 24.8 days, is capped
    // instead of overflowing.
    m_positionSlider->setMaximum(int(qMin<qint64>(milliseconds, INT_MAX)));
    showTime();
}

void PlayerControls::setPosition(qint64 milliseconds)
{
    // Stored during a drag too, so the time label goes on following the player while the thumb
    // does not.
    m_position = milliseconds;
    // A drag in progress keeps the thumb where the operator holds it.
    if (!m_positionSlider->isSliderDown())
        m_positionSlider->setValue(int(qMin<qint64>(milliseconds, INT_MAX)));
    showTime();
}

void PlayerControls::setVolume(float volume)
{
    // Bounded before scaling, so 1.3 gives 100 and -0.2 gives 0. Rounding keeps a product just
    // below a whole number from losing a step.
    m_volumeSlider->setValue(qRound(qBound(0.0f, volume, 1.0f) * 100.0f));
}

void PlayerControls::setPlaybackRate(qreal rate)
{
    // A rate that is not in kRates, such as 1.1, is not found and leaves the box as it was.
    const int index = m_rateBox->findData(rate);
    if (index >= 0)
        m_rateBox->setCurrentIndex(index);
}

void PlayerControls::setErrorText(const QString &text, const QString &reason)
{
    // Stored as well as shown, because showTime() looks at the stored text. An empty text would
    // not hold: the next position or duration would replace it with the time.
    m_errorText = text;
    m_timeLabel->setText(text);
    m_timeLabel->setToolTip(reason);
    // Set on the whole widget too, so that a part with no tooltip of its own, such as the position
    // slider, also gives the reason.
    setToolTip(reason);
}

void PlayerControls::clearError()
{
    // Has to be emptied first, or showTime() would return early and leave the error and its
    // tooltips standing.
    m_errorText.clear();
    showTime();
}

void PlayerControls::showTime()
{
    // The failure stays in view while the reset player reports its empty position.
    if (!m_errorText.isEmpty())
        return;
    // A position of 65,000 ms in a recording of 125,000 ms reads 1:05/2:05.
    m_timeLabel->setText(TimeText(m_position) + QLatin1Char('/') + TimeText(m_duration));
    m_timeLabel->setToolTip(QString());
    setToolTip(QString());
}

/*
 * Exercises the embedded player at two levels: PlayerControls alone, where clicks and slider moves
 * must come out as signals, and EmbeddedPlayer, where those signals must change the QMediaPlayer
 * and QAudioOutput behind it. Reports go the other way, through setters such as setPosition and
 * setState, and must not echo as signals. Controls are looked up by object name, so the tests hold
 * those names fixed too. The last tests follow a failure to the time label, first handed in
 * directly, then raised by a broken file.
 */
#include "audio/recordplayback.h"
#include "audio/ui/embeddedplayer.h"
#include "audio/ui/playercontrols.h"
#include "core/addedtexts.h"
#include "core/stringcatalogue.h"
#include "desktop/ui/twips.h"
#include "playbackfixtures.h"

#include <QAudioOutput>
#include <QComboBox>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The player's controls and what the player makes of them, without an audio device.
class TestEmbeddedPlayer : public QObject {
    Q_OBJECT

private slots:
    void buttonsEmitIntents();
    void slidersEmitIntentsOnlyForTheOperator();
    void timeText_data();
    void timeText();
    void fitsThePlayerBox();
    void fileNameOpensOrLetsGo();
    void controlsDriveThePlayer();
    void failureIsShownWhereTheUserLooks_data();
    void failureIsShownWhereTheUserLooks();
    void brokenWavResetsThePlayer();

private:
    // Searches by object name and type at any depth below parent. A miss ends the whole run
    // through qFatal instead of failing one test, so callers use the result without a null check.
    template <typename T> static T *child(QWidget *parent, const char *name)
    {
        T *found = parent->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
};

void TestEmbeddedPlayer::buttonsEmitIntents()
{
    PlayerControls controls { UiTexts(kEnglishBase) };
    QSignalSpy play(&controls, &PlayerControls::play);
    QSignalSpy pause(&controls, &PlayerControls::pause);
    QSignalSpy stop(&controls, &PlayerControls::stop);
    QSignalSpy jump(&controls, &PlayerControls::jump);
    QSignalSpy rate(&controls, &PlayerControls::changeRate);

    child<QToolButton>(&controls, "PlayButton")->click();
    QCOMPARE(play.size(), 1);
    // One button serves play and pause and decides by the state last set. No media player answers
    // the first click here, so the state is set by hand.
    controls.setState(QMediaPlayer::PlayingState);
    child<QToolButton>(&controls, "PlayButton")->click();
    QCOMPARE(pause.size(), 1);
    QCOMPARE(play.size(), 1);
    child<QToolButton>(&controls, "StopButton")->click();
    QCOMPARE(stop.size(), 1);
    child<QToolButton>(&controls, "BackButton")->click();
    child<QToolButton>(&controls, "ForwardButton")->click();
    QCOMPARE(jump.size(), 2);
    // The jump carries a signed offset, not a target position.
    QCOMPARE(jump.at(0).at(0).toLongLong(), -5000);
    QCOMPARE(jump.at(1).at(0).toLongLong(), 5000);

    auto *rates = child<QComboBox>(&controls, "RateBox");
    QCOMPARE(rates->itemData(0).toReal(), 0.5);
    QCOMPARE(rates->itemData(rates->count() - 1).toReal(), 2.0);
    QCOMPARE(controls.playbackRate(), 1.0);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so it is emitted
    // by hand. The signal that follows must carry the item's rate, 2.0, not its index.
    emit rates->activated(rates->count() - 1);
    QCOMPARE(rate.size(), 1);
    QCOMPARE(rate.first().first().toReal(), 2.0);
}

// What the player reports moves the sliders without asking the player for anything back.
void TestEmbeddedPlayer::slidersEmitIntentsOnlyForTheOperator()
{
    PlayerControls controls { UiTexts(kEnglishBase) };
    QSignalSpy seek(&controls, &PlayerControls::seek);
    QSignalSpy volume(&controls, &PlayerControls::changeVolume);
    // The duration goes first because a QSlider clamps its value to its range, and 20000 needs a
    // range that reaches it.
    controls.setDuration(60000);
    controls.setPosition(20000);
    controls.setVolume(0.5f);
    QVERIFY(seek.isEmpty());
    QVERIFY(volume.isEmpty());
    QCOMPARE(controls.volume(), 0.5f);

    auto *position = child<QSlider>(&controls, "PositionSlider");
    // triggerAction takes the path of a key press or a click in the groove, so it counts as the
    // operator's move. One page step leads from 20000 to 25000.
    position->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(seek.size(), 1);
    QCOMPARE(seek.first().first().toLongLong(), 25000);
    auto *loudness = child<QSlider>(&controls, "VolumeSlider");
    loudness->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(volume.size(), 1);
    QCOMPARE(volume.first().first().toFloat(), 0.0f);
}

void TestEmbeddedPlayer::timeText_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing loaded") << qint64(0) << qint64(0) << "0:00/0:00";
    // Times are in milliseconds: 65400 is 65.4 s and shows as 1:05, the 400 ms being dropped.
    QTest::newRow("minutes") << qint64(65400) << qint64(125000) << "1:05/2:05";
    // Hours appear only in the part that needs them: 3725 s is 1 h 2 min 5 s, while the position
    // beside it stays 0:59.
    QTest::newRow("over an hour") << qint64(59000) << qint64(3725000) << "0:59/1:02:05";
}

void TestEmbeddedPlayer::timeText()
{
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(QString, text);
    PlayerControls controls { UiTexts(kEnglishBase) };
    controls.setDuration(duration);
    controls.setPosition(position);
    QCOMPARE(child<QLabel>(&controls, "TimeLabel")->text(), text);
}

// Every control lies whole inside the main window's player box.
void TestEmbeddedPlayer::fitsThePlayerBox()
{
    QWidget frame;
    EmbeddedPlayer player(UiTexts(kEnglishBase), &frame);
    // TestMainWindowPlayback expects the same rectangle of the player in the main window, so the
    // two must change together.
    player.setGeometry(TwipsRect(120, 240, 3615, 1035));
    frame.resize(400, 200);
    frame.show();
    // Child widgets count as visible only once the frame is shown; without this the loop below
    // would skip them all.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(player.objectName(), QStringLiteral("MediaPlayer1"));
    QVERIFY(player.minimumSizeHint().width() <= player.width());
    QVERIFY(player.minimumSizeHint().height() <= player.height());
    const QRect box = player.rect();
    for (QWidget *control : player.controls()->findChildren<QWidget *>()) {
        if (!control->isVisible() || control->isWindow())
            continue;
        // findChildren also returns nested widgets, whose own position is relative to their
        // parent, so it is mapped to the player first.
        const QRect area(control->mapTo(&player, QPoint(0, 0)), control->size());
        QVERIFY2(box.contains(area), qPrintable(control->objectName()));
        QVERIFY2(control->width() >= control->minimumSizeHint().width(),
            qPrintable(control->objectName()));
    }
}

void TestEmbeddedPlayer::fileNameOpensOrLetsGo()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("call.wav");
    QVERIFY(PlaybackFixtures::writeRecording(wav, 1));
    EmbeddedPlayer player { UiTexts(kEnglishBase) };
    QCOMPARE(player.fileName(), QString());
    player.setFileName(wav);
    QCOMPARE(player.fileName(), wav);
    // The marker means that there is no file: it must empty the name, not be stored as one.
    player.setFileName(RecordPlayback::kMissingFileMarker);
    QCOMPARE(player.fileName(), QString());
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
}

void TestEmbeddedPlayer::controlsDriveThePlayer()
{
    EmbeddedPlayer player { UiTexts(kEnglishBase) };
    // Emitting the controls' own signals takes the place of the operator; the new rate must also
    // show in the controls.
    emit player.controls()->changeVolume(0.25f);
    QCOMPARE(player.audioOutput()->volume(), 0.25f);
    emit player.controls()->changeRate(0.5);
    QCOMPARE(player.mediaPlayer()->playbackRate(), 0.5);
    QCOMPARE(player.controls()->playbackRate(), 0.5);
    // The other direction: a volume set on the output itself must come back to the controls.
    player.audioOutput()->setVolume(0.75f);
    QCOMPARE(player.controls()->volume(), 0.75f);
}

void TestEmbeddedPlayer::failureIsShownWhereTheUserLooks_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase);
    QTest::newRow("Traditional Chinese") << int(kTraditionalChineseBase);
    QTest::newRow("English") << int(kEnglishBase);
}

void TestEmbeddedPlayer::failureIsShownWhereTheUserLooks()
{
    QFETCH(int, languageBase);
    QTemporaryDir dir;
    const QString wav = dir.filePath("call.wav");
    QVERIFY(PlaybackFixtures::writeRecording(wav, 1));
    EmbeddedPlayer player { UiTexts(LanguageBlock(languageBase)) };
    player.setFileName(wav);
    // Sets the playing state by hand, so that the return to stopped is tested whether or not the
    // backend has started.
    player.controls()->setState(QMediaPlayer::PlayingState);
    player.showPlaybackFailure(QStringLiteral("Internal data stream error."));
    auto *label = child<QLabel>(player.controls(), "TimeLabel");
    QCOMPARE(label->text(), AddedTextIn(languageBase, AddedText::PlaybackFailed));
    QCOMPARE(label->toolTip(),
        AddedTextIn(languageBase, AddedText::PlaybackFailedDetail)
            .arg(QStringLiteral("Internal data stream error.")));
    QCOMPARE(player.fileName(), QString());
    QCOMPARE(player.controls()->state(), QMediaPlayer::StoppedState);
    QCOMPARE(child<QToolButton>(player.controls(), "PlayButton")->toolTip(),
        AddedTextIn(languageBase, AddedText::PlayerPlay));
    // The failure stays until the next file.
    player.controls()->setPosition(0);
    QCOMPARE(label->text(), AddedTextIn(languageBase, AddedText::PlaybackFailed));
    player.setFileName(wav);
    // Read straight after setFileName, with no return to the event loop, so the duration is still
    // zero for this one-second file.
    QCOMPARE(label->text(), QStringLiteral("0:00/0:00"));
}

// A file that is no WAV inside fails in the backend; the failure must reach the time label.
void TestEmbeddedPlayer::brokenWavResetsThePlayer()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("broken.wav");
    QFile file(wav);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The explicit 16 is needed because the header contains zero bytes, where a plain C string
    // would end. The filler makes the "fmt " chunk claim 0x55555555 bytes, far more than the 4000
    // that follow.
    file.write(QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) + QByteArray(4000, '\x55'));
    file.close();
    EmbeddedPlayer player { UiTexts(kEnglishBase) };
    player.setFileName(wav);
    auto *label = child<QLabel>(player.controls(), "TimeLabel");
    // The backend reports its error from the event loop, so the label is polled for up to 10 s
    // before the rest is checked.
    QTRY_COMPARE_WITH_TIMEOUT(
        label->text(), AddedTextIn(kEnglishBase, AddedText::PlaybackFailed), 10000);
    QCOMPARE(player.fileName(), QString());
    QVERIFY(!player.isPlaying());
}

QTEST_MAIN(TestEmbeddedPlayer)
#include "test_embeddedplayer.moc"

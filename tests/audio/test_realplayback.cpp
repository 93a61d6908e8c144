/*
 * Builds a small window with a record grid, two edit boxes and a frame, connects the grid's click
 * signals to the playback object and drives the whole chain with simulated mouse events. The
 * recording is written to a temporary folder, clicked, double-clicked and then followed through
 * the QMediaPlayer inside the embedded player. The checks depend on their order: playback must be
 * running before the jump, the jump must have settled before the speed changes, and stopping comes
 * last.
 */
#include "audio/playerchoice.h"
#include "audio/ui/embeddedplayer.h"
#include "audio/ui/mainwindowplayback.h"
#include "audio/ui/playercontrols.h"
#include "desktop/fakedesktop.h"
#include "playbackfixtures.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"

#include "../support/testcontext.h"
#include <QAudioDevice>
#include <QAudioOutput>
#include <QFrame>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QToolButton>

#include <QtTest>

// A TS2 record double-clicked in the grid really plays in the embedded player. Run through
// run_with_audio.sh, which gives it a display and a PulseAudio null sink; without an audio
// device it skips.
class TestRealPlayback : public QObject {
    Q_OBJECT

private slots:
    void doubleClickPlaysTs2();
};

void TestRealPlayback::doubleClickPlaysTs2()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        QSKIP("no audio output device: run this test through run_with_audio.sh");
    qInfo("audio output: %s", qPrintable(device.description()));

    QTemporaryDir dir;
    // File names are appended without a separator, as in folder + "Test.wav" below, so the slash
    // has to be part of the folder.
    const QString folder = dir.path() + QLatin1Char('/');
    const PlayerChoice embedded;
    FakeDesktop fake;
    const ClientContext context = TestContext(fake, folder);
    const QString ts2 = dir.filePath("calls/03-8001-A-0755-2-8001-20081128093015.TS2");
    // Twenty seconds leave enough sound for the waits, the jump of five seconds and the stretch at
    // double speed.
    QVERIFY(PlaybackFixtures::writeRecording(ts2, 20));

    QWidget window;
    window.resize(800, 420);
    auto *grid = new RecordGridView(context.texts, &window);
    grid->setGeometry(0, 0, 800, 300);
    auto *countBox = new QLineEdit(QStringLiteral("1"), &window);
    auto *sizeBox = new QLineEdit(&window);
    auto *frame = new QFrame(&window);
    frame->setGeometry(0, 310, 800, 110);
    // Declared after window, so it is destroyed first, while the widgets it was given still exist.
    MainWindowPlayback playback(
        context, { &window, grid, countBox, sizeBox, { frame } }, embedded, &window);
    EmbeddedPlayer *player = playback.player();
    // setParent() moves a widget to (0, 0) in its new parent, so the geometry has to be set after
    // it.
    player->setParent(frame);
    player->setGeometry(8, 16, 241, 69);
    connect(grid, &RecordGridView::recordClicked, &playback, &MainWindowPlayback::recordClicked);
    connect(grid, &RecordGridView::recordDoubleClicked, &playback,
        &MainWindowPlayback::recordDoubleClicked);
    grid->resetGrid();
    grid->gridModel()->insertRowText(
        0, "01\t8001\t2008-11-28 09:30:15\t00:00:20\t0755\tIncoming\t2\t8001\tDDD\t" + ts2);
    // A row present after resetGrid() was pushed down to index 1 by the insertion; removing it
    // leaves the recording alone at row 0.
    grid->gridModel()->removeRow(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The row's rectangle is taken once the window is exposed, so the mouse events land on its
    // final place.
    const QPoint row = grid->visualRect(grid->gridModel()->index(0, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
    QVERIFY(!player->isPlaying());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);

    QMediaPlayer *media = player->mediaPlayer();
    // Says where the player stands when a wait runs out.
    const auto state = [media] {
        return QStringLiteral("state %1, status %2, position %3, duration %4, error \"%5\"")
            .arg(media->playbackState())
            .arg(media->mediaStatus())
            .arg(media->position())
            .arg(media->duration())
            .arg(media->errorString());
    };
    // The player holds the converted WAV in the program folder, not the TS2 file that was clicked.
    QCOMPARE(player->fileName(), folder + "Test.wav");
    QTRY_VERIFY2_WITH_TIMEOUT(
        media->playbackState() == QMediaPlayer::PlayingState, qPrintable(state()), 15000);
    // The full length is 20000 ms; the limit leaves a second for rounding.
    QTRY_VERIFY2_WITH_TIMEOUT(media->duration() > 19000, qPrintable(state()), 15000);
    QTRY_VERIFY2_WITH_TIMEOUT(media->position() > 300, qPrintable(state()), 15000);
    // Progress is measured from a fresh reading: from 310 ms, for example, the position must pass
    // 1010 ms, so one early report is not enough.
    const qint64 before = media->position();
    QTRY_VERIFY2_WITH_TIMEOUT(media->position() > before + 700, qPrintable(state()), 15000);
    QCOMPARE(media->error(), QMediaPlayer::NoError);

    // Forward five seconds, at double speed: the operator skims.
    const qint64 beforeJump = media->position();
    player->controls()->findChild<QToolButton *>("ForwardButton")->click();
    // Half a second of tolerance on the jump: from 1100 ms the position must reach 5600 ms.
    QTRY_VERIFY2_WITH_TIMEOUT(media->position() >= beforeJump + 4500, qPrintable(state()), 10000);
    // The player reports the new position before its pipeline has finished the jump; a second
    // jump (a rate change is one) in that moment can leave a busy machine's pipeline stalled.
    const qint64 afterJump = media->position();
    QTRY_VERIFY2_WITH_TIMEOUT(media->position() > afterJump + 300, qPrintable(state()), 10000);
    // The signal is raised directly, and the next line expects the new rate to be in force as soon
    // as emit returns.
    emit player->controls()->changeRate(2.0);
    QCOMPARE(media->playbackRate(), 2.0);
    const qint64 fast = media->position();
    QTRY_VERIFY2_WITH_TIMEOUT(media->position() > fast + 700, qPrintable(state()), 10000);
    QVERIFY(player->isPlaying());

    player->stop();
    QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::StoppedState, 10000);
}

// The widgets and the media player need an application object, which this macro creates.
QTEST_MAIN(TestRealPlayback)
#include "test_realplayback.moc"

/*
 * Drives a real main window against a fake desktop to check that the settings button, mouse events
 * on the grid and its Save as WAV signal reach the code behind them. Each test builds its own
 * window from the login state, player choice and fake desktop that init() has just renewed. The
 * temporary folder is shared by the tests and doubles as the program folder. The fake desktop
 * records the calls made to it and hands out folder picks queued beforehand, so a test queues its
 * answers first and reads the calls afterwards.
 */
#include "audio/playerchoice.h"
#include "audio/ui/embeddedplayer.h"
#include "core/addedtexts.h"
#include "core/loginstate.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "desktop/ui/twips.h"
#include "playbackfixtures.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"
#include "shell/ui/mainwindow.h"

#include "../support/testcontext.h"
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>

// The main window wired to playback, the WAV export, the player and the settings form.
class TestMainWindowPlayback : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void playerTakesThePlaceholdersPlace();
    void settingsButtonOpensTheSettingsForm();
    void gridEventsReachPlayback();
    void saveAsWavHoldsTheWindowUntilStopped();

private:
    QString m_folder; // the program folder, ending in "/"
    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
};

void TestMainWindowPlayback::initTestCase()
{
    // Test mode points QStandardPaths at separate locations, which keeps files placed through it
    // apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindowPlayback::init()
{
    m_login = LoginState();
    m_player = PlayerChoice();
    m_folder = m_dir.path() + QLatin1Char('/');
    m_desktop = FakeDesktop();
}

// Resets both once more, so that no test's choices outlast the last test, after which no init()
// follows.
void TestMainWindowPlayback::cleanup()
{
    m_login = LoginState();
    m_player = PlayerChoice();
}

void TestMainWindowPlayback::playerTakesThePlaceholdersPlace()
{
    MainWindow form(TestContext(m_desktop, m_folder), m_login, m_player);
    auto *player = qobject_cast<EmbeddedPlayer *>(form.MediaPlayer1);
    QVERIFY(player);
    QCOMPARE(player->parentWidget(), form.commandFrame);
    QCOMPARE(player->geometry(), TwipsRect(120, 240, 3615, 1035));
    // Exactly one widget may carry the name; a second one would mean the placeholder still sits
    // beside the player.
    QCOMPARE(form.findChildren<QWidget *>("MediaPlayer1").size(), 1);
}

void TestMainWindowPlayback::settingsButtonOpensTheSettingsForm()
{
    MainWindow form(TestContext(m_desktop, m_folder), m_login, m_player);
    QString opened;
    // Must be queued before the click: the click does not return while the modal form is open, and
    // the timer fires inside that form's event loop. It notes the form's name and closes it, which
    // lets click() return. With no modal window the name stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    form.settingsButton->click();
    QCOMPARE(opened, QStringLiteral("settingsForm"));
}

void TestMainWindowPlayback::gridEventsReachPlayback()
{
    m_player.type = 1;
    const QString ts4 = m_dir.filePath("calls/12-6025-B-8812-1-6025-20081201174502.TS4");
    QVERIFY(PlaybackFixtures::writeRecording(ts4, 1));
    MainWindow form(TestContext(m_desktop, m_folder), m_login, m_player);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    RecordGridModel *model = form.recordGrid->gridModel();
    model->insertRowText(
        0, "12\t6025\t2008-12-01 17:45:02\t00:00:01\t8812\tDialOut\t1\t6025\tDDD\t" + ts4);
    // The new row went in at 0 and pushed the grid's blank row down to 1, where it is removed.
    model->removeRow(1);
    form.recordCountField->setText(QStringLiteral("1"));

    const QPoint row = form.recordGrid->visualRect(model->index(0, 0)).center();
    QTest::mouseClick(form.recordGrid->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(form.recordGrid->viewport(), Qt::LeftButton, {}, row);
    QCOMPARE(form.windowTitle(), CatalogueTextIn(kEnglishBase, 101) + QStringLiteral("  ") + ts4);
    QCOMPARE(form.totalSizeField->text(), QStringLiteral("2KB")); // 2000 bytes
    QCOMPARE(m_desktop.callsTo("openWithDefaultProgram").value(0).arguments,
        QStringList { m_folder + "Test.wav" });

    // No folder pick is queued here, so the test checks only that the signal gets as far as asking
    // for a folder.
    emit form.recordGrid->saveAsWavChosen();
    QCOMPARE(m_desktop.countOf("pickFolder"), 1);
}

// While Save as WAV runs the window refuses to close and shows its progress panel; the panel's
// stop button ends the export, and the message names the rows left unsaved.
void TestMainWindowPlayback::saveAsWavHoldsTheWindowUntilStopped()
{
    MainWindow form(TestContext(m_desktop, m_folder), m_login, m_player);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    RecordGridModel *model = form.recordGrid->gridModel();
    const int rows = 20;
    // Twenty recordings of 30 seconds give the export enough work to be still running during the
    // checks below. The two-digit index ends each name, from ...174500 to ...174519, so no two
    // outputs share a name.
    for (int i = 0; i < rows; ++i) {
        const QString path
            = m_dir.filePath(QStringLiteral("calls/12-6025-B-8812-1-6025-200812011745%1.TS2")
                                 .arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(PlaybackFixtures::writeRecording(path, 30, quint32(i + 1)));
        model->insertRowText(
            0, "12\t6025\t2008-12-01 17:45:02\t00:00:30\t8812\tDialOut\t1\t6025\tDDD\t" + path);
    }
    // Twenty inserts at row 0 have moved the blank row to index 20, which is the value of rows.
    model->removeRow(rows);
    form.recordCountField->setText(QString::number(rows));
    form.recordGrid->selectAll();
    QVERIFY(QDir().mkpath(m_dir.filePath("out")));
    m_desktop.queueFolderPick(m_dir.filePath("out"));

    emit form.recordGrid->saveAsWavChosen();
    QVERIFY(form.isListBusy());
    QVERIFY(form.progressPanel->isVisible());
    // A second Save as WAV while the first runs starts nothing and says why.
    emit form.recordGrid->saveAsWavChosen();
    QCOMPARE(m_desktop.countOf("pickFolder"), 1);
    QCOMPARE(m_desktop.callsTo("messageBox").value(0).arguments.value(0),
        AddedTextIn(kEnglishBase, AddedText::WavExportWaitsForList));
    // Drops the refusal message just checked, so that the wait below counts only the report that
    // ends the export.
    m_desktop.clearCalls();
    form.close();
    QVERIFY(form.isVisible());
    form.stopButton->click();
    // Runs the event loop while it waits, which the export needs to finish and deliver its report.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.countOf("messageBox"), 1, 30000);

    QVERIFY(!form.isListBusy());
    QVERIFY(!form.progressPanel->isVisible());
    const QString report = m_desktop.callsTo("messageBox").first().arguments.at(0);
    QVERIFY2(report.contains("because the save was stopped"), qPrintable(report));
}

QTEST_MAIN(TestMainWindowPlayback)
#include "test_mainwindowplayback.moc"

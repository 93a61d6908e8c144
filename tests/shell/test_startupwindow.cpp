/*
 * Drives the splash window through a whole start with a fake desktop: load() takes the lock and
 * settles the settings, a timer then runs the progress bar, and the main window replaces the
 * splash. Other tests start a second copy on the same lock path, which must show one message, end,
 * and bring the running window forward through a socket. The desktop, login state and folder are
 * members shared by the tests, so init() resets them. Timers and sockets need the event loop,
 * hence the waiting macros wherever a result arrives later.
 */
#include "core/loginstate.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "shell/ui/instanceactivation.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/singleinstance.h"
#include "shell/ui/startupwindow.h"

#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Counts the close requests a window receives.
class CloseCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event is only counted. The base class returns false, so the close request still
        // reaches the window and takes effect.
        if (event->type() == QEvent::Close)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestStartupWindow : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test

private slots:
    void init();
    void cleanup();
    void loadSettlesValuesAndStartsTheTimer();
    void timerLoadsRunsProgressThenShowsMainWindow();
    void secondCopyShowsMessageInTheFilesLanguageAndEnds_data();
    void secondCopyShowsMessageInTheFilesLanguageAndEnds();
    void secondStartBringsTheRunningWindowToTheFront();
    void activationSocketOfACrashedCopyIsReplaced();
    void screenshotForTheDocs();

private:
    // Tests share this path, so a copy that still held the lock after its test would make the next
    // load() fail.
    QString lockPath() const { return m_dir.filePath(QStringLiteral("client.lock")); }
    void writeIni(const QByteArray &contents);

    QTemporaryDir m_dir;
    FakeDesktop m_desktop;
};

void TestStartupWindow::init()
{
    // Tests without a settings file rely on the en_US locale for English texts, and those that
    // count message boxes rely on the cleared call list.
    m_login = LoginState();
    QFile::remove(m_dir.filePath(QStringLiteral("RECini.ini")));
    m_desktop.clearCalls();
    m_desktop.setSystemLocaleName(QStringLiteral("en_US"));
}

void TestStartupWindow::cleanup() { }

void TestStartupWindow::writeIni(const QByteArray &contents)
{
    QFile file(m_dir.filePath(QStringLiteral("RECini.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

void TestStartupWindow::loadSettlesValuesAndStartsTheTimer()
{
    // Both values differ from what a start without a file gives under en_US, so they can only have
    // come from this file.
    writeIni("[Language]\nAuto=Chinese(Simplified)\n[Mp_palyFileType]\nValue=1\n");
    StartupWindow splash(m_desktop, m_login, lockPath());
    // Creating the window must not start the timer; only a successful load() does. A refused copy
    // would otherwise go on to open a main window.
    QVERIFY(!splash.loadTimer->isActive());
    QCOMPARE(splash.loadTimer->interval(), 400);
    QVERIFY(splash.load(m_dir.path()));
    QVERIFY(splash.context());
    // load() is given the folder without a closing slash, and the settings must add it, because
    // file names are appended directly.
    QCOMPARE(splash.context()->settings.programFolder(), m_dir.path() + QLatin1Char('/'));
    QCOMPARE(splash.context()->texts.language(), kSimplifiedChineseBase);
    QCOMPARE(splash.context()->languageSetting, QString("Chinese(Simplified)"));
    // Comparing addresses shows that the context works on this very desktop. With a copy, the
    // calls counted below would be recorded elsewhere.
    QCOMPARE(&splash.context()->desktop, &m_desktop);
    QCOMPARE(splash.playerChoice().type, 1);
    QCOMPARE(splash.font().family(), QString("Arial"));
    QVERIFY(splash.loadTimer->isActive());
    QCOMPARE(m_desktop.countOf("messageBox"), 0);
}

void TestStartupWindow::timerLoadsRunsProgressThenShowsMainWindow()
{
    StartupWindow splash(m_desktop, m_login, lockPath());
    QVERIFY(splash.load(m_dir.path()));
    splash.show();
    QList<int> progressSeen;
    // Connecting after load() misses nothing: the timer fires from the event loop, which this test
    // first enters in the wait below.
    connect(splash.progressBar, &QProgressBar::valueChanged, this,
        [&](int value) { progressSeen.append(value); });

    QTRY_VERIFY_WITH_TIMEOUT(splash.mainWindow() && splash.mainWindow()->isVisible(), 5000);
    // The timer must be stopped once it has done its work, or it would fire again 400 ms later and
    // repeat the start.
    QVERIFY(!splash.loadTimer->isActive());
    QVERIFY(splash.isHidden());
    QCOMPARE(splash.progressBar->minimum(), 0);
    QCOMPARE(splash.progressBar->maximum(), 100);
    // valueChanged is sent only when the value really changes, so 100 signals running from 1 to
    // 100 fit one step per value: 1, 2, 3 and so on.
    QCOMPARE(progressSeen.size(), 100);
    QCOMPARE(progressSeen.first(), 1);
    QCOMPARE(progressSeen.last(), 100);
    // With no settings file and the locale en_US, the language block is 3000, so the title must be
    // the English one.
    QCOMPARE(splash.mainWindow()->windowTitle(), CatalogueTextIn(3000, 101));

    // Closing the main window closes the hidden splash with it: hidden is not closed, so the
    // close itself is what is watched.
    CloseCounter closes;
    // The filter is declared after the splash and so is destroyed first; Qt then drops it from the
    // splash by itself.
    splash.installEventFilter(&closes);
    QVERIFY(splash.mainWindow()->close());
    QCOMPARE(closes.count, 1);
    QVERIFY(!splash.isVisible());
}

void TestStartupWindow::secondCopyShowsMessageInTheFilesLanguageAndEnds_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("base");
    QTest::newRow("English") << QByteArray("[Language]\nAuto=English\n") << 3000;
    // This row proves that the message follows the file: en_US alone would give 3000, which the
    // English row could not tell apart.
    QTest::newRow("Traditional") << QByteArray("[Language]\nAuto=Chinese(Traditional)\n") << 2000;
}

void TestStartupWindow::secondCopyShowsMessageInTheFilesLanguageAndEnds()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, base);
    writeIni(ini);
    // The running copy is played by its lock alone, without a window, which is enough to have
    // load() refuse.
    SingleInstance running(lockPath());
    QVERIFY(running.acquire());

    StartupWindow splash(m_desktop, m_login, lockPath());
    QVERIFY(!splash.load(m_dir.path()));
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    // The fake desktop records arguments as strings, so the whole call is compared at once: the
    // text from the row's language block, then the remaining values in order.
    QCOMPARE(
        boxes[0].arguments, QStringList({ CatalogueTextIn(base, 284), "64", "Melkrado", "0" }));
    QVERIFY(!splash.loadTimer->isActive());
    QVERIFY(!splash.isVisible());
    // 600 ms is longer than the timer's 400 ms, so a timer started by mistake would have fired by
    // now.
    QTest::qWait(600);
    QVERIFY(!splash.mainWindow());
    // The refused copy must not take the running one's lock with it when it ends.
    QVERIFY(running.isHeld());
    QVERIFY(QFile::exists(lockPath()));
}

// Two starts on one program folder: the second knocks on the first one's socket, which restores
// its minimized main window, and still tells its user and ends as before.
void TestStartupWindow::secondStartBringsTheRunningWindowToTheFront()
{
    StartupWindow first(m_desktop, m_login, lockPath());
    QVERIFY(first.load(m_dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(first.mainWindow() && first.mainWindow()->isVisible(), 5000);
    MainWindow *running = first.mainWindow();
    running->showMinimized();
    // The window system may minimize the window later than the call. Without this wait, the check
    // for its return could pass before it was ever minimized.
    QTRY_VERIFY(running->isMinimized());

    // A real second copy has its own login state. The desktop is shared, so the single message box
    // counted below covers both copies: one from the second, none from the first.
    LoginState secondLogin;
    StartupWindow second(m_desktop, secondLogin, lockPath());
    QVERIFY(!second.load(m_dir.path()));
    QCOMPARE(m_desktop.countOf("messageBox"), 1);
    // Both copies live in this thread, so the first can answer the knock only once the event loop
    // runs again; a plain check here would come too early.
    QTRY_VERIFY(!running->isMinimized());
    QVERIFY(running->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), running);
    QVERIFY(running->close());
}

// A copy that crashed leaves its socket; the next holder of the lock listens in its place.
void TestStartupWindow::activationSocketOfACrashedCopyIsReplaced()
{
    InstanceActivation crashed(lockPath());
    QVERIFY(crashed.listen());
    QVERIFY(QFileInfo::exists(InstanceActivation::socketPathFor(lockPath())));
    InstanceActivation next(lockPath());
    // The first object still exists and had taken this path, yet listening succeeds because the
    // socket file left there is replaced.
    QVERIFY(next.listen());
    // The spies must be in place before the knock, or a request answered at once would go
    // uncounted.
    QSignalSpy crashedAsked(&crashed, &InstanceActivation::activationRequested);
    QSignalSpy nextAsked(&next, &InstanceActivation::activationRequested);
    QVERIFY(InstanceActivation(lockPath()).knock());
    QTRY_COMPARE(nextAsked.count(), 1);
    // Checked only after the new listener has been asked, when a knock that went to the old one
    // would have shown up.
    QCOMPARE(crashedAsked.count(), 0);
    // Each lock has its own socket: one client per settings folder.
    const QString otherLock = m_dir.filePath(QStringLiteral("other.lock"));
    QVERIFY(InstanceActivation::socketPathFor(lockPath())
        != InstanceActivation::socketPathFor(otherLock));
    // Nobody listens on the other lock's socket, so the knock fails even though a listener for the
    // first lock is running.
    QVERIFY(!InstanceActivation(otherLock).knock(100));
}

// Writes the README's picture of the splash when MELKRADO_SCREENSHOT_DIR names a folder.
void TestStartupWindow::screenshotForTheDocs()
{
    const QString folder = qEnvironmentVariable("MELKRADO_SCREENSHOT_DIR");
    // An unset variable and an empty one both read as empty, and either skips the test instead of
    // failing it.
    if (folder.isEmpty())
        QSKIP("MELKRADO_SCREENSHOT_DIR not set");
    // load() is left out on purpose: the timer stays idle, so the bar keeps its 60 and no main
    // window replaces the splash.
    StartupWindow splash(m_desktop, m_login, lockPath());
    splash.progressBar->setValue(60);
    splash.show();
    // The window must be on screen before it is grabbed, and the short wait after this gives it
    // time to finish painting.
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::qWait(200);
    // save() returns false when the picture cannot be written, for example if the folder does not
    // exist, and that fails the test.
    QVERIFY(splash.grab().save(QDir(folder).filePath("splash.png")));
}

// Unlike a main without an application object, this one creates a QApplication, which the widgets
// and the timer need.
QTEST_MAIN(TestStartupWindow)
#include "test_startupwindow.moc"

/*
 * Scripts a fake desktop and checks both the answers it gives and the log it keeps. Answers are
 * queued or set before the call that uses them, and the log is read afterwards. Each test builds
 * its own FakeDesktop, so no queue, setting or log entry carries over.
 */
#include "desktop/fakedesktop.h"

#include <QtTest>

class TestFakeDesktop : public QObject {
    Q_OBJECT

private slots:
    void messageBoxAnswersComeFromTheQueueThenTheFirstButton();
    void messageBoxHandlerSeesTheArguments();
    void pickersAnswerInOrderThenCancel();
    void everyCallIsLoggedWithItsArguments();
    void scriptedClockLocaleRootsAndPrograms();
};

void TestFakeDesktop::messageBoxAnswersComeFromTheQueueThenTheFirstButton()
{
    FakeDesktop fake;
    fake.queueMessageBoxAnswer(Desktop::No);
    QCOMPARE(fake.messageBox("Sure?", Desktop::NoIcon, "", Desktop::YesNo), int(Desktop::No));
    // The single queued answer was used up by the call above, so the same question now gets the
    // first button of its set: Yes for YesNo, and Ok for OkCancel and for the call without
    // buttons.
    QCOMPARE(fake.messageBox("Sure?", Desktop::NoIcon, "", Desktop::YesNo), int(Desktop::Yes));
    QCOMPARE(fake.messageBox("Go on?", Desktop::NoIcon, "", Desktop::OkCancel), int(Desktop::Ok));
    QCOMPARE(fake.messageBox("Done", Desktop::Information, ""), int(Desktop::Ok));
}

void TestFakeDesktop::messageBoxHandlerSeesTheArguments()
{
    FakeDesktop fake;
    QString seenCaption;
    int seenIcon = -1;
    fake.setMessageBoxHandler(
        [&](const QString &, int icon, const QString &caption, Desktop::Buttons) {
            seenIcon = icon;
            seenCaption = caption;
            return int(Desktop::Cancel);
        });
    // Queued to prove precedence: with a handler set, its Cancel is returned and this Ok is not.
    // The handler captures local variables by reference, so it must not be called after this
    // function ends.
    fake.queueMessageBoxAnswer(Desktop::Ok);
    QCOMPARE(fake.messageBox("x", Desktop::Critical, "Vi_Rovaru", Desktop::OkCancel),
        int(Desktop::Cancel));
    QCOMPARE(seenIcon, int(Desktop::Critical));
    QCOMPARE(seenCaption, QString("Vi_Rovaru"));
}

// Folder and file picks have separate queues, each answered first in, first out. A used-up queue
// gives an empty path, which stands for a cancelled dialog.
void TestFakeDesktop::pickersAnswerInOrderThenCancel()
{
    FakeDesktop fake;
    fake.queueFolderPick("/srv/rec");
    fake.queueFilePick("/usr/bin/player");
    fake.queueFilePick("/usr/bin/other");
    QCOMPARE(fake.pickFolder("Folder", "/"), QString("/srv/rec"));
    QCOMPARE(fake.pickFolder("Folder", "/"), QString());
    QCOMPARE(fake.pickOpenFile("Player", "/usr", "*"), QString("/usr/bin/player"));
    QCOMPARE(fake.pickOpenFile("Player", "/usr", "*"), QString("/usr/bin/other"));
    QCOMPARE(fake.pickOpenFile("Player", "/usr", "*"), QString());
}

void TestFakeDesktop::everyCallIsLoggedWithItsArguments()
{
    FakeDesktop fake;
    // The scripted failure affects only the return value; the call is still logged and becomes the
    // first entry below.
    fake.setStartProgramResult(false);
    QVERIFY(!fake.startProgram("/opt/player", { "/play", "/rec/a b.wav" }));
    QVERIFY(fake.openWithDefaultProgram("/tmp/Test.wav"));
    fake.messageBox("Save OK!", Desktop::Information, "");
    fake.setPointer({ nullptr }, Desktop::Hourglass);

    // Held as a separate list, so clearing the log at the end does not touch the entries being
    // checked.
    const QList<FakeDesktop::Call> calls = fake.calls();
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[0].function, QString("startProgram"));
    // The program and its arguments are joined into one flat list. The path with a blank stays a
    // single item, with no quoting or splitting.
    QCOMPARE(calls[0].arguments, QStringList({ "/opt/player", "/play", "/rec/a b.wav" }));
    QCOMPARE(calls[1].arguments, QStringList({ "/tmp/Test.wav" }));
    // Logged in call order as text, icon, caption and buttons, with numbers as decimal strings:
    // Information becomes "64", and leaving out the buttons is logged as "0".
    QCOMPARE(calls[2].arguments, QStringList({ "Save OK!", "64", "", "0" }));
    QCOMPARE(calls[3].arguments, QStringList({ "11" }));
    // Widgets are kept apart from the text arguments, and a null widget still counts as one.
    QCOMPARE(calls[3].widgets.size(), 1);
    QCOMPARE(fake.pointerOf(nullptr), Desktop::Hourglass);
    QCOMPARE(fake.countOf("messageBox"), 1);
    fake.clearCalls();
    QVERIFY(fake.calls().isEmpty());
}

void TestFakeDesktop::scriptedClockLocaleRootsAndPrograms()
{
    FakeDesktop fake;
    const QDateTime moment(QDate(2009, 3, 1), QTime(23, 59, 58));
    fake.setNow(moment);
    fake.setSystemLocaleName("zh_HK");
    fake.setDriveRoots({ "/", "/media/usb" });
    fake.setProgramsOnPath({ { "kinfocenter", "/usr/bin/kinfocenter" } });
    QCOMPARE(fake.now(), moment);
    QCOMPARE(fake.systemLocaleName(), QString("zh_HK"));
    QCOMPARE(fake.driveRoots(), QStringList({ "/", "/media/usb" }));
    QCOMPARE(fake.findProgram("kinfocenter"), QString("/usr/bin/kinfocenter"));
    QCOMPARE(fake.findProgram("hardinfo"), QString());
    // A lookup that finds nothing is logged as well, so the hit and the miss make two.
    QCOMPARE(fake.callsTo("findProgram").size(), 2);
}

QTEST_APPLESS_MAIN(TestFakeDesktop)
#include "test_fakedesktop.moc"

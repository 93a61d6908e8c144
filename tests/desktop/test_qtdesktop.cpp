/*
 * Runs QtDesktop against the real platform: message boxes, starting programs, pointers, clock,
 * locale and drive roots. A message box holds up its caller until it is answered, so those tests
 * set a timer first; it fires while the box is open, notes what it needs and presses a button. The
 * comparisons follow once the call has returned. Each test makes its own QtDesktop.
 */
#include "desktop/ui/messageboxwidth.h"
#include "desktop/ui/qtdesktop.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>

class TestQtDesktop : public QObject {
    Q_OBJECT

private slots:
    void messageBoxIconTitleAndAnswer_data();
    void messageBoxIconTitleAndAnswer();
    void messageBoxOpensCentredOverItsWindow();
    void programsStartDetachedWithTheirArguments();
    void pointerIsSetAndRestored();
    void clockLocaleAndDriveRoots();
};

void TestQtDesktop::messageBoxIconTitleAndAnswer_data()
{
    // Enum values travel as int, so the columns need no types of their own. One row traced: icon
    // 48 with Yes/No must show the warning icon under the given caption, and pressing No must
    // return Desktop::No. Rows with an empty caption expect the program's title instead.
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("expectedIcon");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<int>("answer");
    QTest::newRow("information, empty caption")
        << 64 << "" << int(Desktop::OkOnly) << int(QMessageBox::Ok) << int(QMessageBox::Information)
        << "Melkrado Record System Client" << int(Desktop::Ok);
    QTest::newRow("critical") << 16 << "" << int(Desktop::OkOnly) << int(QMessageBox::Ok)
                              << int(QMessageBox::Critical) << "Melkrado Record System Client"
                              << int(Desktop::Ok);
    QTest::newRow("exclamation, Yes/No answered No")
        << 48 << "Vi_Rovaru" << int(Desktop::YesNo) << int(QMessageBox::No)
        << int(QMessageBox::Warning) << "Vi_Rovaru" << int(Desktop::No);
    QTest::newRow("no icon, OK/Cancel answered Cancel")
        << 0 << "Melkrado" << int(Desktop::OkCancel) << int(QMessageBox::Cancel)
        << int(QMessageBox::NoIcon) << "Melkrado" << int(Desktop::Cancel);
    // The prompt is just "Prompt text", so a box sized to its content alone would be too narrow
    // for this title. The row is there for the width check.
    QTest::newRow("title far longer than the prompt")
        << 64 << "Please restart to make the new settings take effect" << int(Desktop::OkOnly)
        << int(QMessageBox::Ok) << int(QMessageBox::Information)
        << "Please restart to make the new settings take effect" << int(Desktop::Ok);
}

void TestQtDesktop::messageBoxIconTitleAndAnswer()
{
    // A box without a caption of its own is titled with the program's title, as start gives it.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Melkrado Record System Client"));
    QFETCH(int, icon);
    QFETCH(QString, caption);
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, expectedIcon);
    QFETCH(QString, expectedTitle);
    QFETCH(int, answer);
    QtDesktop qtDesktop;
    // Starts at -1 because QMessageBox::NoIcon is 0: a timer that did not run must not pass for a
    // box without an icon.
    int seenIcon = -1;
    QString seenTitle;
    QString seenText;
    int seenWidth = 0, titleWidth = 0;
    // Must be set before messageBox is called, since that call doesn't return until a button is
    // pressed. Capturing locals by reference works because the lambda runs inside that call.
    QTimer::singleShot(50, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenIcon = box->icon();
        seenTitle = box->windowTitle();
        seenText = box->text();
        // The window manager must be able to show the whole title beside its buttons.
        seenWidth = box->width();
        titleWidth = TitleWidth(*box);
        // Comes last because the click ends the box; all that is wanted from it has been copied by
        // then.
        box->button(QMessageBox::StandardButton(press))->click();
    });
    const int result
        = qtDesktop.messageBox("Prompt text", icon, caption, Desktop::Buttons(buttons));
    QCOMPARE(result, answer);
    QCOMPARE(seenIcon, expectedIcon);
    QCOMPARE(seenTitle, expectedTitle);
    QCOMPARE(seenText, QString("Prompt text"));
    QVERIFY2(seenWidth >= titleWidth,
        qPrintable(QStringLiteral("%1 < %2").arg(seenWidth).arg(titleWidth)));
}

// Also when the window is not the active one, as while a search or an export runs behind.
void TestQtDesktop::messageBoxOpensCentredOverItsWindow()
{
    QWidget window;
    // Places the window away from the screen's corner, with its client area centred at about (459,
    // 319), so a box left at the origin would not pass.
    window.setGeometry(220, 140, 480, 360);
    window.show();
    // The frame's position and size are settled only once the window is on screen, and the
    // comparison below relies on them.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDesktop qtDesktop;
    QPoint boxCentre;
    QWidget *owner = nullptr;
    QTimer::singleShot(50, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        boxCentre = box->frameGeometry().center();
        owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    // No window is passed in, so QtDesktop has to find the owner itself; the one shown here is the
    // expected choice.
    qtDesktop.messageBox("Prompt text", Desktop::Information, QString());
    QCOMPARE(owner, &window);
    const QPoint offset = boxCentre - window.frameGeometry().center();
    // Adds the horizontal and vertical distance, leaving room for rounding and frame sizes: an
    // offset of (2, 2) passes, (3, 2) does not.
    QVERIFY2(offset.manhattanLength() <= 4,
        qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestQtDesktop::programsStartDetachedWithTheirArguments()
{
    QtDesktop qtDesktop;
    QTemporaryDir dir;
    // The blanks show that an argument arrives whole. If it were split, touch would create several
    // other files and this one would not appear.
    const QString marker = dir.filePath("a file with blanks");
    QVERIFY(qtDesktop.startProgram("touch", { marker }));
    // The program runs on its own after startProgram returns, so the file may come a little later;
    // this check repeats until it exists or the time runs out.
    QTRY_VERIFY(QFile::exists(marker));
    QVERIFY(!qtDesktop.startProgram(dir.filePath("no-such-program"), {}));
    QVERIFY(!qtDesktop.findProgram("sh").isEmpty());
    QVERIFY(qtDesktop.findProgram("no-such-program-here").isEmpty());
}

void TestQtDesktop::pointerIsSetAndRestored()
{
    QtDesktop qtDesktop;
    QWidget window;
    auto *grid = new QWidget(&window);
    auto *frame = new QWidget(&window);
    qtDesktop.setPointer({ grid, frame }, Desktop::Hourglass);
    QCOMPARE(grid->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(frame->cursor().shape(), Qt::WaitCursor);
    // Widgets without a cursor of their own show their parent's, so the shapes above could also
    // come from the window. This proves that the hourglass was set on the two children themselves.
    QVERIFY(!window.testAttribute(Qt::WA_SetCursor));
    qtDesktop.setPointer({ &window, grid, frame }, Desktop::DefaultPointer);
    // The default pointer must remove the widget's cursor, not set an arrow: an arrow would look
    // the same here but keep the widget from following its parent later.
    QVERIFY(!grid->testAttribute(Qt::WA_SetCursor));
    QVERIFY(!frame->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

void TestQtDesktop::clockLocaleAndDriveRoots()
{
    QtDesktop qtDesktop;
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = qtDesktop.now();
    // The clock is read before and after the call, so the answer is held between two real times
    // without assuming how long the call takes.
    QVERIFY(now >= before && now <= QDateTime::currentDateTime());
    QCOMPARE(qtDesktop.systemLocaleName(), QLocale::system().name());
    const QStringList roots = qtDesktop.driveRoots();
    // Which roots exist depends on the machine, so the test names just one that must be absent:
    // the kernel's process file system, which holds no stored files.
    QVERIFY(!roots.contains("/proc"));
}

// Creates the full application object that widgets, message boxes and timers need.
QTEST_MAIN(TestQtDesktop)
#include "test_qtdesktop.moc"

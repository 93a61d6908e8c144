/*
 * Exercises the main window against a fake desktop that records message boxes, pickers and pointer
 * changes, so a test can compare what the user would be shown. Tests that need a search build a
 * query form over the window, and the form's start ends in the window's virtual startSearch, where
 * a subclass puts a source that runs until it is stopped. Such a test has to stop the search and
 * let events run until the window has seen the end. One test object serves the whole run: init
 * renews the login state, the player choice and the call record, while the temporary folder and
 * the settings in it pass from test to test.
 */
#include "audio/playerchoice.h"
#include "core/addedtexts.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "desktop/ui/twips.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"
#include "search/querychoices.h"
#include "search/searchsource.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"

#include "../support/searchtoend.h"
#include "../support/testcontext.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>

#include <QtTest>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>

class TestMainWindow : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void captionsInEveryLanguageShowFully_data();
    void captionsInEveryLanguageShowFully();
    void layoutFollowsTheResizeRules_data();
    void layoutFollowsTheResizeRules();
    void layoutFollowsTheFrameOnceKnown();
    void minimizeAndRestoreKeepTheLayout();
    void dispatchDoesNothingWhileASearchRuns();
    void saveAsWavDuringASearchSaysWhy_data();
    void saveAsWavDuringASearchSaysWhy();
    void dispatchOpensTheAboutBoxModal();
    void closeIsRefusedWhileASearchRuns();
    void closingClosesEveryOtherWindow();
    void stopControlsEndTheSearch();
    void spreadsheetExportIsBusyUntilStopped();
    void enterPressesTheQueryButtonUnlessAnotherButtonHasFocus();
    void commandErrorShowsCriticalBoxWithoutCaption();
    void sortSetsTheSizeBox();
    void searchHostDrivesPanelTotalsAndPointer();
    void screenshotsForTheDocs_data();
    void screenshotsForTheDocs();

private:
    QString m_folder; // the program folder, ending in "/"
    // Each call builds a new context over the same desktop and folder, so a window and a query
    // form may each take their own and still meet in the same settings and the same call record.
    ClientContext context(LanguageBlock language = kEnglishBase)
    {
        return TestContext(m_desktop, m_folder, language);
    }
    // Runs action; every modal window it opens is recorded by object name and closed.
    QStringList modalWindowsOpenedBy(const std::function<void()> &action);

    FakeDesktop m_desktop;
    // Lasts as long as the test object and is deleted with its contents after the last test, so a
    // test that stores a setting here must put it back itself.
    QTemporaryDir m_dir;
};

namespace {

// A search that goes on until it is stopped, as the walk of a huge archive does.
class HeldSource : public SearchSource {
public:
    // Reports one folder and no rows, then looks at the stop flag about every millisecond. The
    // flag is the only way out of the loop, so a test that forgets stopSearch leaves this running.
    void run(SearchFeed &feed, const std::atomic<bool> &stop) override
    {
        feed.folderStarted("/rec/");
        while (!stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// The main window whose searches are held until stopped.
class HeldSearchWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    // The request is ignored, so the path, dates and choices in the query form have no bearing on
    // these tests. Each call makes a new source, which lets one window search again after a stop.
    std::unique_ptr<SearchJob> startSearch(const SearchRequest &) override
    {
        return StartScriptedSearch(std::make_unique<HeldSource>());
    }
};

// The query form's search button, pressed on the window.
void StartSearch(const ClientContext &context, MainWindow &window, const LoginState &login)
{
    // The form lives for this call only. The search belongs to the window and goes on after the
    // form is gone.
    QueryForm form(context, window, login);
    form.startSearch();
    // A failed QVERIFY returns from this helper, not from the test that called it.
    QVERIFY(window.runningSearch());
}

// A window that notes its close, also while hidden.
struct CloseWatch : QWidget {
    bool closed = false;
    void closeEvent(QCloseEvent *event) override
    {
        closed = true;
        QWidget::closeEvent(event);
    }
};

// Texts whose glyphs the fonts do not hold come out as glyph 0, the "missing" box.
bool HasEveryGlyph(const QString &text, const QFont &font)
{
    // The line gets no width, so it takes the whole text without wrapping. An empty text has no
    // glyph runs and passes, which is why the caption loop tests for emptiness by itself.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Qt makes a separate run for each font it falls back to, so characters borrowed from another
    // font are looked at too; a single index 0 in one run fails the text.
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0))
            return false;
    }
    return true;
}

}

void TestMainWindow::initTestCase()
{
    // Has to come before the first window is built: from here on the standard paths lead to test
    // folders, away from the settings of whoever runs the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindow::init()
{
    // The state is overwritten in place because the windows take these members by reference.
    m_login = LoginState();
    m_player = PlayerChoice();
    m_folder = m_dir.path() + QLatin1Char('/');
    m_desktop.clearCalls();
}

void TestMainWindow::cleanup() { }

// A click that opens a modal window does not return until that window closes, so the timer must be
// running before action is called; it then fires inside the window's own event loop. An action
// that never lets events run gives an empty list.
QStringList TestMainWindow::modalWindowsOpenedBy(const std::function<void()> &action)
{
    QStringList opened;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&opened] {
        // This is the innermost modal window, so nested ones are closed from the inside out. One
        // that refuses to close is listed again at each tick.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened.append(modal->objectName());
            modal->close();
        }
    });
    closer.start(20);
    action();
    return opened;
}

void TestMainWindow::captionsInEveryLanguageShowFully_data()
{
    QTest::addColumn<int>("base");
    QTest::newRow("Simplified Chinese") << 1000;
    QTest::newRow("Traditional Chinese") << 2000;
    QTest::newRow("English") << 3000;
}

void TestMainWindow::captionsInEveryLanguageShowFully()
{
    QFETCH(int, base);
    MainWindow form(context(LanguageBlock(base)), m_login, m_player);
    QCOMPARE(form.windowTitle(), CatalogueTextIn(base, 101));
    // Each pair holds a text as the window shows it and its offset in the catalogue. The offset is
    // the same in all three languages; only the base differs.
    const QList<QPair<QString, int>> expected = {
        { form.loginButton->text(), 434 },
        { form.queryButton->text(), 175 },
        { form.exportButton->text(), 385 },
        { form.aboutButton->text(), 286 },
        { form.exitButton->text(), 291 },
        { form.recordCountLabel->text(), 170 },
        { form.totalDurationLabel->text(), 171 },
        { form.totalSizeLabel->text(), 172 },
        { form.settingsButton->text(), 107 },
        { form.stopButton->text(), 247 },
        { form.progressCaption->text(), 422 },
        { form.currentRecordCaption->text(), 423 },
    };
    for (const auto &[shown, offset] : expected) {
        QCOMPARE(shown, CatalogueTextIn(base, offset));
        // The comparison alone would pass if the window and the catalogue both gave an empty text.
        QVERIFY2(!shown.isEmpty(), qPrintable(QString::number(offset)));
        QVERIFY2(HasEveryGlyph(shown, form.font()), qPrintable(shown));
    }
    QVERIFY(HasEveryGlyph(form.windowTitle(), form.font()));
    // QFont gives back the family that was asked for, installed or not, so this proves the
    // request; the glyph checks prove that the text can be drawn.
    QCOMPARE(form.font().family(), QString("Arial"));
    // The headers are checked with the grid's font, since that may differ from the window's.
    for (int column = 0; column < RecordColumns::Count; ++column) {
        const QString header
            = form.recordGrid->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY(!header.isEmpty());
        QVERIFY2(HasEveryGlyph(header, form.recordGrid->font()), qPrintable(header));
    }
}

// The offscreen platform has no window manager: this window reports the frame one would add.
class FramedMainWindow : public MainWindow {
public:
    FramedMainWindow(const ClientContext &context, LoginState &login, PlayerChoice &player)
        : MainWindow(context, login, player)
    {
    }

    // Starts with no frame. A test changes it behind the window's back, and the window learns of
    // it when it next asks windowFrameSize.
    QSize frame { 0, 0 };

protected:
    QSize windowFrameSize() const override { return frame; }
};

void TestMainWindow::layoutFollowsTheResizeRules_data()
{
    // Outer sizes, frame included. 11235 x 8500 twips is 749 x 566.7 pixels: the minimum holds
    // the whole height.
    // The rules in twips: grid width = outer width - 400, record-file column = grid width - 9600,
    // bottomPanel top = outer height - 2600, grid height = bottomPanel top - 100, progressPanel top
    // = grid height - 860; each figure below is worked out by hand from them, 15 twips to the
    // pixel.
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    // The pixel figures from here on drop the fraction: a bottomPanel top of 5905 twips is 393.67
    // pixels and is expected as 393. The minimum height alone goes up, from 566.67 to 567.
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("recordFileWidth");
    // The expected y of bottomPanel.
    QTest::addColumn<int>("frame2Top");
    QTest::addColumn<int>("gridHeight");
    QTest::addColumn<int>("panelTop");
    // 11235 x 8505 twips: grid 10835 wide, column 1235, bottomPanel at 5905, grid 5805 high, panel
    // 4945.
    QTest::newRow("below the minimum snaps back")
        << QSize(300, 200) << QSize(749, 567) << 722 << 82 << 393 << 387 << 329;
    // 11235 x 10500 twips: grid 10835, column 1235, bottomPanel at 7900, grid 7800, panel 6940.
    QTest::newRow("narrow only") << QSize(600, 700) << QSize(749, 700) << 722 << 82 << 526 << 520
                                 << 462;
    // 15000 x 11400 twips: grid 14600, column 5000, bottomPanel at 8800, grid 8700, panel 7840.
    QTest::newRow("larger") << QSize(1000, 760) << QSize(1000, 760) << 973 << 333 << 586 << 580
                            << 522;
}

void TestMainWindow::layoutFollowsTheResizeRules()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    QFETCH(int, gridWidth);
    QFETCH(int, recordFileWidth);
    QFETCH(int, frame2Top);
    QFETCH(int, gridHeight);
    QFETCH(int, panelTop);
    MainWindow form(context(), m_login, m_player);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The data give outer sizes while resize takes the size inside the frame, so the frame is
    // measured once the window is exposed and then taken off.
    const QSize frame = form.frameGeometry().size() - form.size();
    // Qt holds resize to the window's minimum size, so a request for 300 x 200 ends at the minimum
    // and one for 600 x 700 is widened but keeps its height.
    form.resize(requested - frame);
    // The new size may arrive through the event loop, so the test waits for it before it looks at
    // the children.
    QTRY_COMPARE(form.frameGeometry().size(), expected);

    QCOMPARE(form.recordGrid->width(), gridWidth);
    // Column 9 is the record-file column, the one that takes up the change in width: 973 - 640 =
    // 333 pixels in the widest case, 640 being 9600 twips.
    QCOMPARE(form.recordGrid->columnWidth(9), recordFileWidth);
    QCOMPARE(form.bottomPanel->y(), frame2Top);
    QCOMPARE(form.recordGrid->height(), gridHeight);
    QCOMPARE(form.progressPanel->y(), panelTop);
    // Nothing else moves.
    QCOMPARE(form.recordGrid->pos(), QPoint(Twips(120), Twips(120)));
    QCOMPARE(form.progressPanel->geometry().size(), QSize(Twips(10855), Twips(975)));
    QCOMPARE(form.bottomPanel->x(), 0);
    QCOMPARE(form.exitButton->geometry(), TwipsRect(8880, 240, 1575, 975));
}

void TestMainWindow::layoutFollowsTheFrameOnceKnown()
{
    FramedMainWindow form(context(), m_login, m_player);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(749, 700);
    QTRY_COMPARE(form.size(), QSize(749, 700));
    // With no frame the window itself must hold the whole outer minimum.
    QCOMPARE(form.minimumSize(), QSize(749, 567));
    QCOMPARE(form.bottomPanel->y(), 526); // 10500 - 2600 twips

    // The window manager frames the window after its first layout: it moves it, no resize.
    form.frame = QSize(8, 25);
    // Old and new position are the same, so nothing but the arrival of the event can bring on the
    // new layout. sendEvent delivers it before it returns, so the checks need no waiting.
    QMoveEvent moved(form.pos(), form.pos());
    QApplication::sendEvent(&form, &moved);
    QCOMPARE(form.size(), QSize(749, 700));
    // The outer minimum stays 749 x 567, so the frame comes off it: 749 - 8 = 741 and 567 - 25 =
    // 542.
    QCOMPARE(form.minimumSize(), QSize(741, 542));
    // The outer height is now 700 + 25 = 725 pixels, or 10875 twips; 8275 twips are 551.67 pixels,
    // cut to 551.
    QCOMPARE(form.bottomPanel->y(), 551); // 10875 - 2600 twips: no empty band below the panel
    QCOMPARE(form.recordGrid->height(), 545); // 8275 - 100 twips
}

void TestMainWindow::minimizeAndRestoreKeepTheLayout()
{
    MainWindow form(context(), m_login, m_player);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(900, 700);
    QTRY_COMPARE(form.size(), QSize(900, 700));
    // Taken only after the new size has arrived, or the layout of the old size would be the one
    // compared.
    const QRect grid = form.recordGrid->geometry();
    const QPoint panel = form.progressPanel->pos();
    form.showMinimized();
    // Lets the window deal with the minimized state before it is restored; without this the two
    // changes could pass with no layout in between.
    QCoreApplication::processEvents();
    form.showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(form.recordGrid->geometry(), grid);
    QCOMPARE(form.progressPanel->pos(), panel);
}

void TestMainWindow::dispatchDoesNothingWhileASearchRuns()
{
    HeldSearchWindow form(context(), m_login, m_player);
    form.show();
    // A row is one text with tabs between its columns; the path after the ninth tab lands in
    // column 9. The row is there so that the clicks on row 0 below have something to act on.
    form.gridModel().insertRowText(0, QStringLiteral("01\tu\t\t\t\t\t\t\t\t/r/01.TS2"));
    const QString title = form.windowTitle();
    StartSearch(context(), form, m_login);
    // Asked again here because a failure inside StartSearch does not end this test.
    QVERIFY(form.runningSearch());
    // Drops what the start of the search asked of the desktop, so that the empty list below speaks
    // for the clicks alone.
    m_desktop.clearCalls();
    const QStringList opened = modalWindowsOpenedBy([&form] {
        for (QPushButton *button : form.commandButtons())
            button->click();
        emit form.recordGrid->recordClicked(0);
        emit form.recordGrid->recordDoubleClicked(0);
        // Five ticks of the closer's 20 ms timer, so a window opened late, by a queued call, would
        // still be caught.
        QTest::qWait(100);
    });
    QVERIFY(opened.isEmpty());
    QVERIFY(form.isVisible());
    QVERIFY(form.runningSearch());
    QCOMPARE(form.windowTitle(), title); // the click prepared nothing
    QVERIFY(m_desktop.calls().isEmpty());
    // The held source would go on without this. QTRY_VERIFY keeps events running until the window
    // has noticed the end.
    form.stopSearch();
    QTRY_VERIFY(!form.runningSearch());
}

void TestMainWindow::saveAsWavDuringASearchSaysWhy_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase);
    QTest::newRow("Traditional Chinese") << int(kTraditionalChineseBase);
    QTest::newRow("English") << int(kEnglishBase);
}

// The popup's "Save as WAV" during a search starts nothing and says why, once.
void TestMainWindow::saveAsWavDuringASearchSaysWhy()
{
    QFETCH(int, languageBase);
    // The window and the query form share one context here, so both speak the language whose
    // message is expected.
    const ClientContext texts = context(LanguageBlock(languageBase));
    HeldSearchWindow form(texts, m_login, m_player);
    form.show();
    form.gridModel().insertRowText(0, QStringLiteral("01\tu\t\t\t\t\t\t\t\t/r/01.TS2"));
    form.recordCountField->setText(QStringLiteral("1"));
    StartSearch(texts, form, m_login);
    m_desktop.clearCalls();
    // The signal stands in for the popup menu. The message goes to the fake desktop, which records
    // it and opens no real box, so no closer is needed.
    emit form.recordGrid->saveAsWavChosen();
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo(QStringLiteral("messageBox"));
    QCOMPARE(boxes.size(), 1);
    // The arguments are text, icon, caption and buttons; the buttons are left out of the
    // comparison.
    QCOMPARE(boxes.first().arguments.mid(0, 3),
        QStringList({ AddedTextIn(languageBase, AddedText::WavExportWaitsForList),
            QString::number(Desktop::Information), SettingsStore::kProgramTitle }));
    // The export would have to ask for a folder, so a pick that was never asked for shows that it
    // did not begin.
    QCOMPARE(m_desktop.countOf(QStringLiteral("pickFolder")), 0);
    QVERIFY(form.runningSearch());
    form.stopSearch();
    QTRY_VERIFY(!form.runningSearch());
}

void TestMainWindow::dispatchOpensTheAboutBoxModal()
{
    MainWindow form(context(), m_login, m_player);
    form.show();
    const QStringList opened = modalWindowsOpenedBy([&form] { form.aboutButton->click(); });
    QCOMPARE(opened, QStringList({ "aboutBox" }));
    QVERIFY(form.isVisible());
    // With no search running the exit button closes the window, the opposite of what
    // closeIsRefusedWhileASearchRuns expects from the same click.
    form.exitButton->click();
    QVERIFY(!form.isVisible());
}

void TestMainWindow::closeIsRefusedWhileASearchRuns()
{
    HeldSearchWindow form(context(), m_login, m_player);
    form.show();
    StartSearch(context(), form, m_login);
    m_desktop.clearCalls();
    // QWidget::close returns false when the close event is ignored. The exit button is tried as
    // well, since it must not find a way round the refusal.
    QVERIFY(!form.close());
    form.exitButton->click();
    QVERIFY(form.isVisible());
    // The refusal is silent: no message box and no other call to the desktop.
    QVERIFY(m_desktop.calls().isEmpty());
    form.stopSearch();
    QTRY_VERIFY(!form.runningSearch());
    // The same window now closes, so it was the search that held it.
    QVERIFY(form.close());
}
void TestMainWindow::closingClosesEveryOtherWindow()
{
    // This one is never shown, so its visibility could not tell whether it was closed; the close
    // event can.
    CloseWatch hiddenSplash;
    hiddenSplash.setObjectName("startupWindow");
    QWidget other;
    other.show();
    MainWindow form(context(), m_login, m_player);
    form.show();
    QVERIFY(form.close());
    QVERIFY(hiddenSplash.closed);
    QVERIFY(!other.isVisible());
}

void TestMainWindow::stopControlsEndTheSearch()
{
    HeldSearchWindow form(context(), m_login, m_player);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Esc without a search does nothing, and does not press the button.
    QSignalSpy clicks(form.settingsButton, &QPushButton::clicked);
    QTest::keyClick(form.settingsButton, Qt::Key_Escape);
    QVERIFY(!form.runningSearch());
    QCOMPARE(clicks.count(), 0);

    StartSearch(context(), form, m_login);
    // An ordinary key must leave the search alone. The 50 ms give a wrongly requested stop time to
    // show.
    QTest::keyClick(form.settingsButton, Qt::Key_A);
    QTest::qWait(50);
    QVERIFY(form.runningSearch());
    // Esc goes to a different button than before: it has to work wherever the focus is, not just
    // on the stop button.
    QTest::keyClick(form.exportButton, Qt::Key_Escape);
    QTRY_VERIFY(!form.runningSearch());

    StartSearch(context(), form, m_login);
    QVERIFY(form.progressPanel->isVisible());
    QTest::mouseClick(form.stopButton, Qt::LeftButton);
    QTRY_VERIFY(!form.runningSearch());
    // A stop with nothing to stop must do no harm.
    form.stopSearch();
    QVERIFY(!form.runningSearch());
}
// The export's own busy state refuses the close, and the stop button ends it without a workbook.
void TestMainWindow::spreadsheetExportIsBusyUntilStopped()
{
    MainWindow form(context(), m_login, m_player);
    form.show();
    RecordGridModel &model = form.gridModel();
    // Enough rows to keep the export at work until the timer below gets its turn. Each goes in at
    // row 0, so the last one inserted stands on top.
    for (int i = 0; i < 3000; ++i)
        model.insertRowText(0, QStringLiteral("%1\tu\t\t\t\t\t\t\t\t/r/%1.TS2").arg(i));
    bool refused = false;
    // exportToSpreadsheet returns only when it is over, so the close and the stop are queued first
    // and run when the export lets events through. Were they not run by then, refused would still
    // be false and the test would fail.
    QTimer::singleShot(0, &form, [&] {
        // The close comes before the stop, while the export is surely still busy.
        refused = !form.close();
        form.stopSearch();
    });
    form.exportToSpreadsheet();
    QVERIFY(refused);
    QVERIFY(form.isVisible());
    QCOMPARE(m_desktop.countOf(QStringLiteral("openWithDefaultProgram")), 0);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
    // Shows that the busy state ended with the export; a flag left set would refuse this close
    // too.
    QVERIFY(form.close());
}

void TestMainWindow::enterPressesTheQueryButtonUnlessAnotherButtonHasFocus()
{
    MainWindow form(context(), m_login, m_player);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy query(form.queryButton, &QPushButton::clicked);
    QSignalSpy about(form.aboutButton, &QPushButton::clicked);
    // Both buttons open a modal window, and each key press returns only after the closer has shut
    // it.
    const QStringList opened = modalWindowsOpenedBy([&form] {
        // The grid is no button, so Return typed there falls to the query button.
        form.recordGrid->setFocus();
        QTest::keyClick(form.recordGrid, Qt::Key_Return);
        form.aboutButton->setFocus();
        // Key_Enter is the keypad's key, so the two presses cover both Enter keys.
        QTest::keyClick(form.aboutButton, Qt::Key_Enter);
    });
    // Still one after the second press: the about button's Enter did not reach the query button as
    // well.
    QCOMPARE(query.count(), 1);
    QCOMPARE(about.count(), 1);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.last(), QString("aboutBox"));
}

// An error thrown inside a command button's action reaches the dispatch, which shows it.
void TestMainWindow::commandErrorShowsCriticalBoxWithoutCaption()
{
    MainWindow form(context(), m_login, m_player);
    // Set after the window is built, which works because the window refers to this state and looks
    // at it when the button is clicked.
    m_login.adminLoggedIn = true; // so the login button logs out, which tells it in a box
    bool thrown = false;
    m_desktop.setMessageBoxHandler([&thrown](const QString &, int, const QString &, auto) {
        // exchange gives the old value, so the first box throws and later ones answer. Without
        // that the box that reports the error would throw as well.
        if (!std::exchange(thrown, true))
            throw std::runtime_error("Disk full");
        return int(Desktop::Ok);
    });
    // The error must be caught before it gets back into Qt's signal delivery, which does not
    // support exceptions passing through it.
    form.loginButton->click();
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    // The first box is on record although it threw, so the error box is the second.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].arguments.first(), QStringLiteral("Logout OK!"));
    QCOMPARE(boxes[1].arguments, QStringList({ "Disk full", "16", "", "0" }));
}

void TestMainWindow::sortSetsTheSizeBox()
{
    MainWindow form(context(), m_login, m_player);
    form.totalSizeField->setText("12.50KB");
    // The grid is empty, so the sort writes the size of no rows: 12.50KB becomes 0.00KB, where a
    // window that was never sorted shows 0.
    form.recordGrid->sortByColumn(3);
    QCOMPARE(form.totalSizeField->text(), QString("0.00KB"));
}

void TestMainWindow::searchHostDrivesPanelTotalsAndPointer()
{
    MainWindow form(context(), m_login, m_player);
    form.show();
    // The calls go through the interface that a search uses, not through the window's own type.
    SearchHost &host = form;
    QVERIFY(!form.progressPanel->isVisible());
    QCOMPARE(form.recordCountField->text(), QString("0"));
    QCOMPARE(form.totalDurationField->text(), QString("00:00:00"));
    QCOMPARE(form.totalSizeField->text(), QString("0"));

    host.setProgressPanelVisible(true);
    QVERIFY(form.progressPanel->isVisible());
    host.setProgressFolderLine("/srv/rec/2024");
    host.setRunningCount("17");
    QCOMPARE(form.progressFolderLine->text(), QString("/srv/rec/2024"));
    QCOMPARE(form.currentRecordCount->text(), QString("17"));
    host.setTotalsTexts("3", "00:01:02", "1.50KB");
    QCOMPARE(form.totalDurationField->text(), QString("00:01:02"));
    // The view and the window must hand out the same model, or rows put in by a search would not
    // show in the grid.
    QCOMPARE(&form.gridModel(), form.recordGrid->gridModel());

    host.setSearchPointer(true);
    QCOMPARE(m_desktop.pointerOf(form.recordGrid), Desktop::Hourglass);
    QCOMPARE(m_desktop.pointerOf(form.commandFrame), Desktop::Hourglass);
    QCOMPARE(m_desktop.pointerOf(form.bottomPanel), Desktop::Hourglass);
    host.setSearchPointer(false);
    // The pointer is set on the window and on three of its children in one call, so taking it back
    // must name the same four widgets.
    QCOMPARE(m_desktop.callsTo("setPointer").last().widgets,
        QList<QWidget *>({ &form, form.recordGrid, form.commandFrame, form.bottomPanel }));
    QCOMPARE(m_desktop.pointerOf(form.bottomPanel), Desktop::DefaultPointer);
    host.setProgressPanelVisible(false);
    QVERIFY(!form.progressPanel->isVisible());
}

void TestMainWindow::screenshotsForTheDocs_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("file");
    QTest::newRow("Simplified Chinese") << 1000 << "mainwindow-zh-simplified.png";
    QTest::newRow("Traditional Chinese") << 2000 << "mainwindow-zh-traditional.png";
    QTest::newRow("English") << 3000 << "mainwindow-english.png";
}

// Writes the README's pictures of the main window when MELKRADO_SCREENSHOT_DIR names a folder:
// a search of a fresh demo archive, sorted by a header click, with the totals and the line
// beside them.
void TestMainWindow::screenshotsForTheDocs()
{
    const QString folder = qEnvironmentVariable("MELKRADO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("MELKRADO_SCREENSHOT_DIR not set");
    QFETCH(int, base);
    QFETCH(QString, file);
    QTemporaryDir archive;
    QProcess writer;
    writer.start(QCoreApplication::applicationDirPath()
            + QStringLiteral("/../../tools/samplearchive/melkrado-samplearchive"),
        { archive.path() });
    // waitForFinished also returns false when the program cannot be started, so a missing tool
    // fails here and not later with an empty picture.
    QVERIFY(writer.waitForFinished(120000) && writer.exitCode() == 0);
    // QFile::copy does not overwrite, and the folder is shared by all three languages, so the copy
    // left by the row before has to go first.
    QFile::remove(m_folder + QStringLiteral("RECini.ini"));
    QVERIFY(QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../data/share/RECini.ini"),
        m_folder + QStringLiteral("RECini.ini")));
    MainWindow form(context(LanguageBlock(base)), m_login, m_player);
    form.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The pictures are taken at the smallest size the window allows, which makes them alike in
    // size for all languages.
    form.resize(form.minimumSize());
    {
        // The form ends with this block while its search goes on in the window, so it is gone
        // before the wait begins.
        QueryForm query(context(LanguageBlock(base)), form, m_login);
        query.searchPathField->setText(archive.path());
        query.autoUpdateBox->setChecked(false);
        const QDateTime now = QDateTime::currentDateTime();
        query.rangePickers[0]->setDateTime(
            QDateTime(now.date().addDays(-30), QTime(0, 0), Qt::UTC));
        // The end is midnight at the start of tomorrow, so the range takes in the whole of today
        // after the 30 days before it.
        query.rangePickers[1]->setDateTime(QDateTime(now.date().addDays(1), QTime(0, 0), Qt::UTC));
        query.startSearch();
    }
    // A real search of files on disk, hence a minute in place of the default five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!form.runningSearch(), 60000);
    // The search stored the archive as the search path; the other tests start without one.
    QueryChoices(context().settings).setSearchPath(QString());
    QHeaderView *header = form.recordGrid->horizontalHeader();
    // The clicks land in the middle of this column's header, since a press near its edge would
    // take hold of the border and resize the column.
    const int callTime = RecordColumns::CallTime;
    for (int click = 0; click < 2; ++click) // newest call first
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(callTime) + header->sectionSize(callTime) / 2,
                header->height() / 2));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Gives the sorted grid and the header's arrow time to be painted before the picture is taken.
    QTest::qWait(300);
    // save returns false when the file cannot be written, so the folder named by the variable must
    // already exist.
    QVERIFY(form.grab().save(QDir(folder).filePath(file)));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

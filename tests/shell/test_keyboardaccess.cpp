/*
 * Drives the main window and the query form by keyboard and reads the names they give to assistive
 * tools. The helpers read a widget's accessible name, walk the Tab ring and prepare a grid that
 * holds a single recording. Each test builds its own windows from a fresh context, while the fake
 * desktop, login state and player choice are members that init() resets before each test and data
 * row. Tests that send keys first wait until the window is exposed and give the grid or picker the
 * focus.
 */
#include "audio/playerchoice.h"
#include "audio/ui/embeddedplayer.h"
#include "core/loginstate.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"

#include "../audio/playbackfixtures.h"
#include "../support/testcontext.h"
#include <QAbstractButton>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>

#include <functional>

namespace {

// Returns an empty string when the widget has no accessibility interface, so the callers' checks
// for a name fail instead of crashing.
QString AccessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The widgets a Tab press goes through from first, by object name, until it comes back.
QStringList FocusChainFrom(QWidget *first)
{
    QStringList names;
    QWidget *widget = first;
    do {
        // The editors inside combo boxes and pickers are theirs, not the form's.
        const bool ownEditor = widget->objectName().isEmpty()
            || widget->objectName().startsWith(QLatin1String("qt_"));
        // The focus ring also holds labels, containers and hidden widgets that Tab skips, so only
        // visible widgets that accept Tab focus are listed.
        if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(first->window())
            && !ownEditor)
            names << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first && names.size() < 100);
    return names;
}

// Shows the window with one grid row, of the recording at path, current and focused.
bool ShowHoldingOneRow(MainWindow &window, const QString &path)
{
    window.show();
    // Reported as a result because QVERIFY in a helper would leave only the helper; the caller
    // wraps this function in QVERIFY to stop the test.
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    RecordGridModel &model = window.gridModel();
    // Nine tabs make ten fields, with the path in the last one. The row the model starts with
    // moves down to index 1 and is removed there, leaving only this recording.
    model.insertRowText(0, QStringLiteral("12\t6025\t\t\t\t\t\t\t\t") + path);
    model.removeRow(1);
    window.recordGrid->setFocus();
    window.recordGrid->setCurrentIndex(model.index(0, 0));
    return true;
}

} // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void queryFormInputsAreNamedByTheirLabels_data();
    void queryFormInputsAreNamedByTheirLabels();
    void queryFormTabsInReadingOrder();
    void rangePickersOpenACalendarAndTakeATypedYear();
    void mainWindowTotalsAndButtonsAreNamed();
    void mainWindowTabsInReadingOrder();
    void gridCellsTellTheirRowAndColumn();
    void shortcutsOpenTheQueryFormAndTheAboutBox_data();
    void shortcutsOpenTheQueryFormAndTheAboutBox();
    void spacePlaysTheSelectedRecording();
    void spacePausesAndResumesThePlayer();

private:
    // Builds a new context at each call, and each one refers to the same fake desktop and
    // temporary directory.
    ClientContext context(LanguageBlock language = kEnglishBase)
    {
        return TestContext(m_desktop, m_dir.path() + QLatin1Char('/'), language);
    }
    QStringList modalWindowsOpenedBy(const std::function<void()> &action);

    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
    LoginState m_login;
    PlayerChoice m_player;
};

void TestKeyboardAccess::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestKeyboardAccess::init()
{
    // Runs before each data row as well, so neither desktop calls nor a player type chosen in one
    // test reach the next. Files in the temporary directory do stay.
    m_desktop = FakeDesktop();
    m_login = LoginState();
    m_player = PlayerChoice();
}

// Runs action and returns the object names of the modal windows seen meanwhile, in the order they
// were closed. A modal dialog's own event loop holds action up until the dialog closes, and the
// timer fires inside that loop to close it. The list is empty if no modal window appeared.
QStringList TestKeyboardAccess::modalWindowsOpenedBy(const std::function<void()> &action)
{
    QStringList opened;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened.append(modal->objectName());
            modal->close();
        }
    });
    // Has to start before action, which may not return until a tick has closed the dialog.
    closer.start(20);
    action();
    return opened;
}

void TestKeyboardAccess::queryFormInputsAreNamedByTheirLabels_data()
{
    QTest::addColumn<int>("base");
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase);
    QTest::newRow("Traditional Chinese") << int(kTraditionalChineseBase);
    QTest::newRow("English") << int(kEnglishBase);
}

// Every control a user can reach says what it is for, in the form's language.
void TestKeyboardAccess::queryFormInputsAreNamedByTheirLabels()
{
    QFETCH(int, base);
    MainWindow window(context(LanguageBlock(base)), m_login, m_player);
    QueryForm form(context(LanguageBlock(base)), window, m_login);
    const QList<QWidget *> inputs = form.findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *input : inputs) {
        // Direct children only: the editors inside combo boxes and pickers have those as their
        // parent and need no label of their own.
        if (!(input->focusPolicy() & Qt::TabFocus) || input->parentWidget() != &form)
            continue;
        QVERIFY2(!AccessibleName(input).trimmed().isEmpty(), qPrintable(input->objectName()));
        ++checked;
    }
    // Keeps the loop from passing on too few controls; 19 is also the number of names in the tab
    // order test below.
    QCOMPARE(checked, 19);
    const QString channel = CatalogueTextIn(base, 161);
    QCOMPARE(AccessibleName(form.conditionFields[0]), channel);
    // Compares just the first two characters of the text, so the rest of the picker's name may
    // differ from it.
    QVERIFY(AccessibleName(form.rangePickers[1]).startsWith(CatalogueTextIn(base, 192).left(2)));
    // A caption may end in a fullwidth or an ASCII colon, and neither belongs in the spoken name.
    QVERIFY(!AccessibleName(form.searchPathField).endsWith(QChar(0xFF1A)));
    QVERIFY(!AccessibleName(form.searchPathField).endsWith(QLatin1Char(':')));
}

void TestKeyboardAccess::queryFormTabsInReadingOrder()
{
    MainWindow window(context(), m_login, m_player);
    QueryForm form(context(), window, m_login);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The ring has no beginning of its own, so the walk starts at the field that should come
    // first.
    const QStringList order = FocusChainFrom(form.conditionFields[0]);
    QCOMPARE(order,
        QStringList({ "conditionField_0", "conditionField_1", "conditionField_2", "trunkField",
            "dialPartField", "minimumDurationPicker", "rangePicker_0", "autoUpdateBox",
            "rangePicker_1", "includeBox_0", "includeBox_1", "includeBox_2", "includeBox_3",
            "searchPathField", "browseButton", "fileTypeField", "saveFileTypeButton",
            "searchButton", "returnButton" }));
}

// The range is a date: a calendar helps pick it, and a year typed over the year stays.
void TestKeyboardAccess::rangePickersOpenACalendarAndTakeATypedYear()
{
    MainWindow window(context(), m_login, m_player);
    QueryForm form(context(), window, m_login);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QDateTimeEdit *picker : form.rangePickers) {
        QVERIFY(picker->calendarPopup());
        QVERIFY(picker->calendarWidget());
        picker->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15), Qt::UTC));
        picker->setFocus();
        // Typed digits replace the selected section. The expected 5 March shows that none of them
        // went into the day or the month.
        picker->setSelectedSection(QDateTimeEdit::YearSection);
        // The digits arrive one at a time, so the year passes through 2, 20 and 201 before it
        // reads 2019; Tab then ends the edit.
        QTest::keyClicks(picker, QStringLiteral("2019"));
        QTest::keyClick(picker, Qt::Key_Tab);
        QCOMPARE(picker->date(), QDate(2019, 3, 5));
    }
}

void TestKeyboardAccess::mainWindowTotalsAndButtonsAreNamed()
{
    MainWindow window(context(kTraditionalChineseBase), m_login, m_player);
    // The expected name is the label's text without its fullwidth colon and outer spaces.
    QCOMPARE(AccessibleName(window.recordCountField),
        CatalogueTextIn(kTraditionalChineseBase, 170).remove(QChar(0xFF1A)).trimmed());
    for (QWidget *field : { window.totalDurationField, window.totalSizeField })
        QVERIFY(!AccessibleName(field).isEmpty());
    const QList<QAbstractButton *> buttons = window.findChildren<QAbstractButton *>();
    // A lower bound, because findChildren also returns buttons nested inside other widgets; it
    // keeps the loop from passing on an empty list.
    QVERIFY(buttons.size() >= 7);
    for (QAbstractButton *button : buttons) {
        if (button->focusPolicy() == Qt::NoFocus) // the grid's corner, which nobody reaches
            continue;
        QVERIFY2(!AccessibleName(button).trimmed().isEmpty(), qPrintable(button->objectName()));
    }
    QVERIFY(!AccessibleName(window.recordGrid).isEmpty());
}

void TestKeyboardAccess::mainWindowTabsInReadingOrder()
{
    MainWindow window(context(), m_login, m_player);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList order = FocusChainFrom(window.recordGrid);
    const QStringList buttons { "queryButton", "loginButton", "exportButton", "exitButton",
        "settingsButton", "aboutButton" };
    QCOMPARE(order.first(), QString("recordGrid"));
    QCOMPARE(order.mid(1, 3),
        QStringList({ "recordCountField", "totalDurationField", "totalSizeField" }));
    // Counted from the end, so the number of player controls in the middle is left open. With 13
    // names in all, the last six are these buttons and the loop below checks indexes 4 to 6.
    QCOMPARE(order.mid(order.size() - buttons.size()), buttons);
    // The player's controls come between the totals and the command buttons.
    for (int i = 4; i < order.size() - buttons.size(); ++i) {
        // Looked up again by object name, since the chain holds names only; a control that isn't
        // found fails the check before the ancestor test uses it.
        QWidget *control = window.findChild<QWidget *>(order.at(i));
        QVERIFY2(control && window.MediaPlayer1->isAncestorOf(control), qPrintable(order.at(i)));
    }
}

// A screen reader reads a cell with its column's header and the row it is in.
void TestKeyboardAccess::gridCellsTellTheirRowAndColumn()
{
    MainWindow window(context(), m_login, m_player);
    RecordGridModel &model = window.gridModel();
    model.insertRowText(0, QStringLiteral("03\t8001\t\t\t\t\t\t\t\t/r/a.TS2"));
    // Also inserted at the top, so 8001 moves to index 1 and the model's starting row to index 2,
    // where the next line removes it.
    model.insertRowText(0, QStringLiteral("07\t8002\t\t\t\t\t\t\t\t/r/b.TS2"));
    model.removeRow(2);
    const QModelIndex cell = model.index(1, RecordColumns::UserNumber);
    QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), QStringLiteral("User/number: 8001"));
    // Spoken positions count from one, so row index 1 of two rows reads as "Row 2 of 2".
    QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(),
        QStringLiteral("Row 2 of 2, column 2 of 10"));
    // The header and position stay out of the visible text, which is still the bare field.
    QCOMPARE(model.index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("07"));
}

void TestKeyboardAccess::shortcutsOpenTheQueryFormAndTheAboutBox_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("opened");
    QTest::newRow("Ctrl+F") << QKeySequence(Qt::CTRL | Qt::Key_F) << "queryForm";
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "aboutBox";
}

void TestKeyboardAccess::shortcutsOpenTheQueryFormAndTheAboutBox()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, opened);
    MainWindow window(context(), m_login, m_player);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Window shortcuts fire only in the active window, and being exposed doesn't make a window
    // active.
    QApplication::setActiveWindow(&window);
    window.recordGrid->setFocus();
    const QStringList windows
        = modalWindowsOpenedBy([&] { QTest::keySequence(window.recordGrid, keys); });
    // Comparing the whole list also fails when no dialog opens or a second one follows.
    QCOMPARE(windows, QStringList({ opened }));
}

// Space on a row plays it as a double click would, with the player the settings chose.
void TestKeyboardAccess::spacePlaysTheSelectedRecording()
{
    // With this type the recording is expected to go to the desktop's default program instead of
    // the embedded player.
    m_player.type = 1;
    const QString path = m_dir.filePath(QStringLiteral("calls/12-6025-B-8812-1-6025.wav"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("calls"))));
    QFile wav(path);
    QVERIFY(wav.open(QIODevice::WriteOnly));
    // Zero bytes are no playable sound, but this test looks only at the path handed to the
    // desktop.
    wav.write(QByteArray(44, '\0'));
    wav.close();
    MainWindow window(context(), m_login, m_player);
    QVERIFY(ShowHoldingOneRow(window, path));
    QTest::keyClick(window.recordGrid, Qt::Key_Space);
    // value(0) gives an empty call when none was recorded, so a Space that did nothing shows up as
    // a failed comparison and not as an index out of range.
    QCOMPARE(m_desktop.callsTo("openWithDefaultProgram").value(0).arguments, QStringList({ path }));
}

// On the row the player holds, Space pauses the embedded player and then resumes it.
void TestKeyboardAccess::spacePausesAndResumesThePlayer()
{
    const QString path = m_dir.filePath(QStringLiteral("calls/12-6025-B-8812-1-6025-x.wav"));
    // Unlike the test above, the embedded player has to open and play this file, so it must be a
    // real recording.
    QVERIFY(PlaybackFixtures::writeRecording(path, 20));
    MainWindow window(context(), m_login, m_player);
    QVERIFY(ShowHoldingOneRow(window, path));
    auto *player = qobject_cast<EmbeddedPlayer *>(window.MediaPlayer1);
    QVERIFY(player);
    QMediaPlayer *media = player->mediaPlayer();
    // One entry for each press of Space: the first starts playback, the second pauses it and the
    // third resumes it.
    for (const QMediaPlayer::PlaybackState state :
        { QMediaPlayer::PlayingState, QMediaPlayer::PausedState, QMediaPlayer::PlayingState }) {
        QTest::keyClick(window.recordGrid, Qt::Key_Space);
        // The state changes while events are processed, so this polls for it. Each state has to be
        // reached before the next press, which would otherwise act on the old one.
        QTRY_COMPARE(media->playbackState(), state);
    }
    // The player still holds the same recording after the three presses.
    QCOMPARE(player->fileName(), path);
    // Ends playback while the window and its player still exist; both go when the test returns.
    player->stop();
}

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboardaccess.moc"

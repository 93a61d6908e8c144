/*
 * Runs the main window: it fills the captions, lays out the grid and panels, and sends button
 * clicks and keys to their actions. The command buttons go through runCommand(), which drops them
 * while isListBusy() holds; stopping bypasses that guard. A search reports back through the
 * SearchHost methods, which write straight into the controls. Resizes and frame changes both end
 * in fitToSize(), and closing is refused while list work runs.
 */
#include "shell/ui/mainwindow.h"

#include "access/accesssettings.h"
#include "access/designatedchannel.h"
#include "audio/ui/mainwindowplayback.h"
#include "core/loginstate.h"
#include "desktop/desktop.h"
#include "desktop/ui/accessiblenames.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "records/recordgridmodel.h"
#include "records/ui/gridpopupmenu.h"
#include "records/ui/recordgridview.h"
#include "records/ui/spreadsheetexport.h"
#include "search/foundrows.h"
#include "search/ui/searchrun.h"
#include "shell/ui/windowmemory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <exception>

namespace {
// The numbers that setCatalogueCaptions() passes to the text catalogue, one for each caption.
constexpr int kSettingsOffset = 107;
constexpr int kRecordCountOffset = 170;
constexpr int kTotalDurationOffset = 171;
constexpr int kTotalSizeOffset = 172;
constexpr int kQueryOffset = 175;
constexpr int kStopOffset = 247;
constexpr int kAboutOffset = 286;
constexpr int kExitOffset = 291;
constexpr int kExportOffset = 385;
constexpr int kSearchingOffset = 422;
constexpr int kCurrentRecordOffset = 423;
constexpr int kLoginOffset = 434;
// Smallest window size in twips, frame included. At 96 dpi, where 15 twips make a pixel, this is
// 749 by 567 pixels after rounding up.
constexpr int kMinimumOuterWidth = 11235;
constexpr int kMinimumOuterHeight = 8500;
}

MainWindow::MainWindow(
    const ClientContext &context, LoginState &login, PlayerChoice &player, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_login(login)
    , m_player(player)
{
    Q_INIT_RESOURCE(shell);
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/shell/appicon@2x.png")));
    // The controls must exist before the next steps, which connect and fill them through their
    // pointers.
    buildControls();
    connectControls();
    load();
    attachPlayback();
    connectKeyboard();
}

MainWindow::~MainWindow()
{
    // Done here, while the controls that the search reports to still exist; the base class deletes
    // child widgets only later.
    delete m_runningSearch; // stops the search and waits for its threads
}

bool MainWindow::isListBusy() const
{
    return m_runningSearch || (m_runningExport && m_runningExport->isBusy())
        || (m_playback && m_playback->isExporting());
}

// Stops the running search, Save as WAV or spreadsheet export.
void MainWindow::stopListWork()
{
    if (m_runningSearch)
        m_runningSearch->stop();
    if (m_runningExport)
        m_runningExport->stop();
    if (m_playback)
        m_playback->stopExport();
}

void MainWindow::connectControls()
{
    const std::pair<QPushButton *, void (MainWindow::*)()> commands[] = {
        { aboutButton, &MainWindow::openAboutBox },
        { queryButton, &MainWindow::openQueryForm },
        { loginButton, &MainWindow::openLoginOrLogout },
        { settingsButton, &MainWindow::openSettingsForm },
        { exportButton, &MainWindow::exportToSpreadsheet },
        { exitButton, &MainWindow::closeWindow },
    };
    for (const auto &command : commands) {
        // The pointer is copied into the lambda because the table is gone once this method
        // returns.
        const auto action = command.second;
        connect(command.first, &QPushButton::clicked, this, [this, action] { runCommand(action); });
    }
    // Not sent through runCommand(), which would ignore the click just when there is work to stop.
    connect(stopButton, &QPushButton::clicked, this, &MainWindow::stopSearch);
    connect(recordGrid, &RecordGridView::sizeTextChanged, totalSizeField, &QLineEdit::setText);
    connect(recordGrid, &RecordGridView::recordClicked, this, &MainWindow::onRecordClicked);
    connect(
        recordGrid, &RecordGridView::recordDoubleClicked, this, &MainWindow::onRecordDoubleClicked);
    connect(recordGrid, &RecordGridView::saveAsWavChosen, this, &MainWindow::onSaveAsWavChosen);
}

void MainWindow::load()
{
    FontPass(this, fontPassExceptions());
    // The login state is held by reference and lives longer than the window, so the flag is
    // cleared here.
    m_login.adminLoggedIn = false;
    setWindowTitle(m_context.texts.programTitle());
    WindowMemory(m_context.settings).restoreColumnWidths(*recordGrid);
    // The emptying has no database to fail on: it resets the model to one blank row.
    recordGrid->resetGrid();
    setCatalogueCaptions();
    LoadDesignatedChannel(AccessSettings(m_context.settings), m_login);
}

void MainWindow::setCatalogueCaptions()
{
    loginButton->setText(m_context.texts.catalogue(kLoginOffset));
    recordGrid->popupMenu()->setCatalogueCaptions();
    queryButton->setText(m_context.texts.catalogue(kQueryOffset));
    exportButton->setText(m_context.texts.catalogue(kExportOffset));
    aboutButton->setText(m_context.texts.catalogue(kAboutOffset));
    exitButton->setText(m_context.texts.catalogue(kExitOffset));
    recordCountLabel->setText(m_context.texts.catalogue(kRecordCountOffset));
    totalDurationLabel->setText(m_context.texts.catalogue(kTotalDurationOffset));
    totalSizeLabel->setText(m_context.texts.catalogue(kTotalSizeOffset));
    settingsButton->setText(m_context.texts.catalogue(kSettingsOffset));
    stopButton->setText(m_context.texts.catalogue(kStopOffset));
    progressCaption->setText(m_context.texts.catalogue(kSearchingOffset));
    currentRecordCaption->setText(m_context.texts.catalogue(kCurrentRecordOffset));
    NameFieldsByLabels({ { recordCountLabel, recordCountField },
        { totalDurationLabel, totalDurationField }, { totalSizeLabel, totalSizeField } });
    recordGrid->setAccessibleName(m_context.texts.added(AddedText::GridName));
}

void MainWindow::showCentred()
{
    if (WindowMemory(m_context.settings).restorePlace(*this)) {
        show();
        return;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // rect() leaves out the window frame, so the inner size is what gets centred. An 800 by
        // 600 window on a 1920 by 1040 area at 0,0 moves to 959 - 399 = 560 and 519 - 299 = 220.
        move(available.center() - rect().center());
    }
    show();
}

void MainWindow::bringToFront()
{
    // Clears only the minimized bit, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

QList<QPushButton *> MainWindow::commandButtons() const
{
    return { aboutButton, queryButton, loginButton, settingsButton, exportButton, exitButton };
}

bool MainWindow::isCommandButton(const QObject *object) const
{
    const auto *button = qobject_cast<const QPushButton *>(object);
    // The cast only lets the pointer be compared with the list's non-const entries. A null object
    // or another kind of widget gives false, and so does the stop button, which is not in the
    // list.
    return button && commandButtons().contains(const_cast<QPushButton *>(button));
}

void MainWindow::runCommand(void (MainWindow::*action)())
{
    // Covers the exit button too: during a search or export it does nothing.
    if (isListBusy())
        return;
    try {
        (this->*action)();
    } catch (const std::exception &error) {
        // Caught here so that a failing command ends in a message box and its exception does not
        // travel into Qt's event handling.
        reportCommandError(QString::fromLocal8Bit(error.what()));
    }
}

void MainWindow::closeWindow()
{
    // close() returns a bool, so this wrapper gives it the signature that the command table needs.
    close();
}

void MainWindow::reportCommandError(const QString &description)
{
    m_context.desktop.messageBox(description, Desktop::Critical, QString());
}

void MainWindow::stopSearch()
{
    // Stops an export as well as a search, whichever is running.
    stopListWork();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isCommandButton(watched)) {
        stopListWork();
        // Escape on a command button is consumed even when nothing runs, so neither the button nor
        // its parents see it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Outside a dialog Qt has no default button, so Enter is routed here by hand.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With no focused command button, Enter means the query button. click() emits the normal
        // signal, so the busy check in runCommand() still applies.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        (isCommandButton(focused) ? focused : queryButton)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToSize();
}

// The window manager adds its frame after the first layout, with a move but no resize.
void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Ordinary moves leave the frame unchanged and skip the layout. m_frameLaidOut starts as an
    // invalid size, which differs from any real frame, so the first move always passes.
    if (windowFrameSize() != m_frameLaidOut)
        fitToSize();
}

QSize MainWindow::windowFrameSize() const
{
    return frameGeometry().size() - size();
}

void MainWindow::fitToSize()
{
    // A minimized window's size says nothing useful for the layout.
    if (isMinimized())
        return;
    // The rules work on the outer size; the frame is what the window manager adds.
    const QSize frame = windowFrameSize();
    // Recorded before any resize below, so that moveEvent() compares against the frame now being
    // allowed for.
    m_frameLaidOut = frame;
    // Qt's minimum applies to the inner size, so the frame is taken off: 749 pixels outside with a
    // 10 pixel frame leaves 739.
    setMinimumSize(TwipsRoundedUp(kMinimumOuterWidth) - frame.width(),
        TwipsRoundedUp(kMinimumOuterHeight) - frame.height());
    if (width() < minimumWidth() || height() < minimumHeight()) {
        // The resize event calls fitToSize() again with the larger size, so this pass stops here.
        resize(size().expandedTo(minimumSize()));
        return;
    }
    // From here on the sums are in twips of the outer size, and Twips() turns each result back
    // into pixels.
    const int outerWidth = ToTwips(width() + frame.width());
    const int outerHeight = ToTwips(height() + frame.height());
    const int gridWidth = outerWidth - 400;
    recordGrid->resize(Twips(gridWidth), recordGrid->height());
    recordGrid->fitRecordFileColumn();
    // At the minimum outer height of 8500 the bottom panel starts at 5900, the grid is 5800 high
    // and the progress panel starts at 4940. The minimum size keeps these values positive.
    const int frame2Top = outerHeight - 2600;
    bottomPanel->move(bottomPanel->x(), Twips(frame2Top));
    const int gridHeight = frame2Top - 100;
    recordGrid->resize(recordGrid->width(), Twips(gridHeight));
    progressPanel->move(progressPanel->x(), Twips(gridHeight - 860));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (isListBusy()) {
        // The window stays open and nothing is stopped; the user has to stop the work or let it
        // end first.
        event->ignore();
        return;
    }
    event->accept();
    // The close event comes before the window is hidden, so a window on screen still counts as
    // visible here.
    if (isVisible()) // a window never shown has no place of the user's
        WindowMemory(m_context.settings).save(*this, *recordGrid);
    closeOtherWindows();
}

void MainWindow::closeOtherWindows()
{
    // Closing a window can change the set of top-level widgets, so the loop runs over a list taken
    // beforehand. This window is skipped because it is already closing.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this)
            window->close();
    }
}

RecordGridModel &MainWindow::gridModel()
{
    return *recordGrid->gridModel();
}

void MainWindow::addFoundRows(const FoundRows &rows, bool firstOfRun)
{
    RecordGridModel &model = gridModel();
    model.insertFoundRows(rows);
    // The new rows push the blank row down: after 3 found rows it stands at index 3. Adding before
    // removing keeps the grid from being empty in between, and it relies on resetGrid() having run
    // before the search.
    if (firstOfRun)
        model.removeRow(rows.size()); // the blank row of the emptying
}

void MainWindow::resetGrid()
{
    recordGrid->resetGrid();
}

void MainWindow::setProgressPanelVisible(bool visible)
{
    progressPanel->setVisible(visible);
    // The panel overlaps the grid, so it is put on top of the stacking order each time it is
    // shown.
    if (visible)
        progressPanel->raise();
}

void MainWindow::setProgressFolderLine(const QString &line)
{
    progressFolderLine->setText(line);
}

void MainWindow::setRunningCount(const QString &text)
{
    currentRecordCount->setText(text);
}

void MainWindow::setTotalsTexts(const QString &count, const QString &duration, const QString &size)
{
    recordCountField->setText(count);
    totalDurationField->setText(duration);
    // The grid's sizeTextChanged signal writes to this field too; the later of the two stays.
    totalSizeField->setText(size);
}

void MainWindow::setOutcomeText(const QString &text)
{
    totalsFrame->setTitle(text);
}

QString MainWindow::lockedChannel() const
{
    // An empty result means no lock, even when a designated channel is stored.
    return m_login.channelLocked ? m_login.designatedChannel : QString();
}

void MainWindow::setSearchPointer(bool busy)
{
    // The hourglass is set on three areas and not on the window itself, while the default pointer
    // is restored on all four.
    if (busy)
        m_context.desktop.setPointer({ recordGrid, commandFrame, bottomPanel }, Desktop::Hourglass);
    else
        m_context.desktop.setPointer(
            { this, recordGrid, commandFrame, bottomPanel }, Desktop::DefaultPointer);
}

QStringList MainWindow::fontPassExceptions()
{
    return { "MediaPlayer1", "mun_paly" };
}

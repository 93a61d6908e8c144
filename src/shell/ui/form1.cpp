/*
 * Runs the main window: the constructor builds the controls, connects them, loads captions and
 * start state, then attaches playback, and the later steps rely on the controls made first. Button
 * clicks pass through Command1_Click(), which drops them while isListBusy() is true; the stop
 * button and Escape go to stopListWork() instead. A search drives the window through the
 * SearchHost overrides, which show its progress and totals. The layout is worked out in twips on
 * the outer window size and redone when the size or the frame changes.
 */
#include "shell/ui/form1.h"

#include "access/designatedchannel.h"
#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "records/recordgridmodel.h"
#include "records/ui/gridpopupmenu.h"
#include "records/ui/recordgridview.h"
#include "records/ui/spreadsheetexport.h"
#include "search/ui/searchrun.h"
#include "shell/appstate.h"
#include "shell/stringcatalogue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <exception>

namespace {
// Smallest outer size in twips, window frame included. At 15 twips to the pixel, 11235 gives 749
// pixels, and 8500 gives 566.67, rounded up to 567.
constexpr int kMinimumOuterWidth = 11235;
constexpr int kMinimumOuterHeight = 8500;
}

Form1::Form1(QWidget *parent)
    : QWidget(parent)
{
    Q_INIT_RESOURCE(shell);
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/shell/appicon@2x.png")));
    buildControls();
    connectControls();
    Form_Load();
    attachPlayback();
}

Form1::~Form1()
{
    // Runs before QWidget's destructor deletes the child controls, so the grid and labels still
    // exist while the search winds down. Deleting null does nothing.
    delete m_runningSearch; // stops the search and waits for its threads
}

bool Form1::isListBusy() const
{
    return m_runningSearch || (m_runningExport && m_runningExport->isBusy())
        || appState().searchRunning;
}

// Stops the running search or the spreadsheet export.
void Form1::stopListWork()
{
    if (m_runningSearch)
        m_runningSearch->stop();
    if (m_runningExport)
        m_runningExport->stop();
    // Clearing the flag does not free the list by itself: isListBusy() also looks at
    // m_runningSearch and at the export, which may still be finishing.
    appState().searchRunning = false;
}

void Form1::connectControls()
{
    for (int index = 0; index < int(Command1.size()); ++index) {
        // Entries 4 and 5 stay null because the layout table has no buttons for them.
        if (Command1[index])
            connect(Command1[index], &QPushButton::clicked, this,
                [this, index] { Command1_Click(index); });
    }
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(MSHFlexGrid1, &RecordGridView::sizeTextChanged, Text2[2], &QLineEdit::setText);
    connect(MSHFlexGrid1, &RecordGridView::recordClicked, this, &Form1::onRecordClicked);
    connect(
        MSHFlexGrid1, &RecordGridView::recordDoubleClicked, this, &Form1::onRecordDoubleClicked);
    connect(MSHFlexGrid1, &RecordGridView::saveAsWavChosen, this, &Form1::onSaveAsWavChosen);
}

void Form1::Form_Load()
{
    // The font pass comes before attachPlayback(), so the player widget is not yet part of the
    // window.
    FontPass(this, FontSkipList::form1());
    appState().adminLoggedIn = false;
    setWindowTitle(CatalogueText(101));
    // The emptying has no database to fail on: it resets the model to one blank row.
    MSHFlexGrid1->resetGrid();
    setCatalogueCaptions();
    LoadDesignatedChannel();
}

void Form1::setCatalogueCaptions()
{
    Command1[2]->setText(CatalogueText(434));
    MSHFlexGrid1->popupMenu()->setCatalogueCaptions();
    Command1[1]->setText(CatalogueText(175));
    Command1[6]->setText(CatalogueText(385));
    Command1[0]->setText(CatalogueText(286));
    Command1[7]->setText(CatalogueText(291));
    Label1[0]->setText(CatalogueText(170));
    Label1[1]->setText(CatalogueText(171));
    Label1[2]->setText(CatalogueText(172));
    Command1[3]->setText(CatalogueText(107));
    Command2->setText(CatalogueText(247));
    Label2->setText(CatalogueText(422));
    Label3->setText(CatalogueText(423));
}

void Form1::showCentred()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Half the window's size is taken off the middle of the free area. A 740 x 553 window on a
        // free area of 1920 x 1040 at the origin goes to (959 - 369, 519 - 276) = (590, 243).
        move(available.center() - rect().center());
    }
    show();
}

void Form1::Command1_Click(int index)
{
    if (isListBusy())
        return;
    // Qt does not support exceptions that pass through its event loop, so those derived from
    // std::exception end here in a message box.
    try {
        switch (index) {
        case 0:
            openAboutBox();
            break;
        case 1:
            openQueryForm();
            break;
        case 2:
            openLoginOrLogout();
            break;
        case 3:
            openSettingsForm();
            break;
        case 6:
            exportToSpreadsheet();
            break;
        case 7:
            // Leads to closeEvent(), which tests isListBusy() again because a close can also come
            // from the title bar.
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception &error) {
        reportCommandError(QString::fromLocal8Bit(error.what()));
    }
}

void Form1::reportCommandError(const QString &description)
{
    desktop().messageBox(description, Desktop::Critical, QString());
}

void Form1::Command2_Click()
{
    stopListWork();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the focused button before this window, hence a filter on the command
    // buttons. Returning true keeps the Escape from going further.
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && std::find(Command1.begin(), Command1.end(), watched) != Command1.end()) {
        stopListWork();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    // Outside a dialog Qt has no default button, so Enter is routed here by hand.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Null when nothing has the focus or when it is not a push button. Command1 holds null at
        // 4 and 5, so the search below would match a null pointer; the added test on focused sends
        // that case to the query button.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        const bool onCommand
            = std::find(Command1.begin(), Command1.end(), focused) != Command1.end() && focused;
        (onCommand ? focused : Command1[1])->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// The window manager adds its frame after the first layout, with a move but no resize.
void Form1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (windowFrameSize() != m_frameLaidOut)
        Form_Resize();
}

QSize Form1::windowFrameSize() const
{
    return frameGeometry().size() - size();
}

void Form1::Form_Resize()
{
    if (isMinimized())
        return;
    // The rules work on the outer size; the frame is what the window manager adds.
    const QSize frame = windowFrameSize();
    // Recorded before the calls below, which can resize the window and cause nested events;
    // moveEvent() then finds this frame already allowed for.
    m_frameLaidOut = frame;
    // Qt's minimum applies to the area inside the frame: with a frame 8 pixels wide in total, an
    // outer minimum of 749 becomes 741.
    setMinimumSize(TwipsRoundedUp(kMinimumOuterWidth) - frame.width(),
        TwipsRoundedUp(kMinimumOuterHeight) - frame.height());
    // The resize event that follows brings a new pass with the larger size, so the controls are
    // not placed for the small one.
    if (width() < minimumWidth() || height() < minimumHeight()) {
        resize(size().expandedTo(minimumSize()));
        return;
    }
    const int outerWidth = ToTwips(width() + frame.width());
    const int outerHeight = ToTwips(height() + frame.height());
    const int gridWidth = outerWidth - 400;
    MSHFlexGrid1->resize(Twips(gridWidth), MSHFlexGrid1->height());
    MSHFlexGrid1->fitRecordFileColumn();
    // With an outer height of 8500, Frame2 goes to 5900, the grid becomes 5800 high and Picture2
    // goes to 4940. The 975 high panel then ends at 5915, just above the grid's bottom edge at 120
    // + 5800 = 5920.
    const int frame2Top = outerHeight - 2600;
    Frame2->move(Frame2->x(), Twips(frame2Top));
    const int gridHeight = frame2Top - 100;
    MSHFlexGrid1->resize(MSHFlexGrid1->width(), Twips(gridHeight));
    Picture2->move(Picture2->x(), Twips(gridHeight - 860));
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (isListBusy()) {
        event->ignore();
        return;
    }
    event->accept();
    closeOtherWindows();
}

void Form1::closeOtherWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this)
            window->close();
    }
}

RecordGridModel &Form1::gridModel()
{
    return *MSHFlexGrid1->gridModel();
}

void Form1::resetGrid()
{
    MSHFlexGrid1->resetGrid();
}

void Form1::setProgressPanelVisible(bool visible)
{
    Picture2->setVisible(visible);
    // The panel lies over the lower part of the grid, its sibling, and would be hidden behind it
    // if the grid were higher in the stack.
    if (visible)
        Picture2->raise();
}

void Form1::setProgressFolderLine(const QString &line)
{
    Picture1->setText(line);
}

void Form1::setRunningCount(const QString &text)
{
    Label4->setText(text);
}

void Form1::setTotalsTexts(const QString &count, const QString &duration, const QString &size)
{
    Text2[0]->setText(count);
    Text2[1]->setText(duration);
    Text2[2]->setText(size);
}

void Form1::setSearchPointer(bool busy)
{
    // Picture2, which holds the stop button, is not in the hourglass list. The way back also names
    // the window itself.
    if (busy)
        desktop().setPointer({ MSHFlexGrid1, Frame1[0], Frame2 }, Desktop::Hourglass);
    else
        desktop().setPointer({ this, MSHFlexGrid1, Frame1[0], Frame2 }, Desktop::DefaultPointer);
}

/*
 * Creates the window's child widgets at fixed places. buildControls() sizes the window and then
 * makes the grid, the progress panel and the bottom panel. A frame has to exist before its
 * contents, which take it as parent and have coordinates relative to it. Labels and buttons get no
 * text here; only the three totals fields start with one.
 */
#include "shell/ui/mainwindow.h"

#include "desktop/ui/placecontrol.h"
#include "desktop/ui/twips.h"
#include "records/ui/recordgridview.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

// The design layout in twips; every figure is the window's own.

namespace {

// A QLabel left to itself guesses whether its text is rich text, so a folder name that looks like
// markup would be rendered as such. Plain text shows it literally.
QLabel *PlainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The pointer to member lets one loop both place a button and store it in the window's own field.
// Places are relative to commandFrame.
struct ButtonPlace {
    QPushButton *MainWindow::*member;
    const char *name;
    int left, top, width, height;
};

// Neighbours share a border by overlapping 15 twips, one pixel at 96 dpi: queryButton ends at 4200
// + 1695 = 5895 and loginButton starts at 5880. The two tall buttons end level with the lower row,
// 240 + 975 = 720 + 495 = 1215. The order of the rows is the order of creation, which Qt takes as
// the default tab order.
const ButtonPlace kButtons[] = {
    { &MainWindow::aboutButton, "aboutButton", 7440, 720, 1455, 495 },
    { &MainWindow::queryButton, "queryButton", 4200, 240, 1695, 975 },
    { &MainWindow::loginButton, "loginButton", 5880, 240, 1575, 495 },
    { &MainWindow::settingsButton, "settingsButton", 5880, 720, 1575, 495 },
    { &MainWindow::exportButton, "exportButton", 7440, 240, 1455, 495 },
    { &MainWindow::exitButton, "exitButton", 8880, 240, 1575, 975 },
};

}

void MainWindow::buildControls()
{
    resize(Twips(11100), Twips(8295));
    recordGrid = Place(new RecordGridView(m_context.texts, this), QStringLiteral("recordGrid"),
        TwipsRect(120, 120, 10935, 3615));
    buildProgressPanel();
    buildBottomPanel();
}

void MainWindow::buildProgressPanel()
{
    progressPanel = Place(
        new QFrame(this), QStringLiteral("progressPanel"), TwipsRect(120, 3720, 10855, 975));
    progressPanel->setFrameShape(QFrame::Panel);
    progressPanel->setFrameShadow(QFrame::Sunken);
    // A child widget does not paint its own background by default, so the grid would show through
    // the panel.
    progressPanel->setAutoFillBackground(true);
    progressCaption = Place(PlainLabel(progressPanel), QStringLiteral("progressCaption"),
        TwipsRect(120, 120, 6495, 375));
    currentRecordCaption = Place(PlainLabel(progressPanel), QStringLiteral("currentRecordCaption"),
        TwipsRect(5880, 120, 1815, 255));
    currentRecordCount = Place(PlainLabel(progressPanel), QStringLiteral("currentRecordCount"),
        TwipsRect(7800, 120, 1335, 255));
    progressFolderLine = Place(PlainLabel(progressPanel), QStringLiteral("progressFolderLine"),
        TwipsRect(120, 480, 9615, 375));
    progressFolderLine->setFrameShape(QFrame::StyledPanel);
    progressFolderLine->setAutoFillBackground(true);
    progressFolderLine->setBackgroundRole(QPalette::Base);
    stopButton = Place(new QPushButton(progressPanel), QStringLiteral("stopButton"),
        TwipsRect(9840, 480, 855, 375));
    stopButton->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserStop));
    // The panel starts hidden. It is raised to lie above the grid where they overlap: it begins at
    // 3720, and the grid ends at 120 + 3615 = 3735.
    progressPanel->hide();
    progressPanel->raise();
}

void MainWindow::buildBottomPanel()
{
    bottomPanel
        = Place(new QFrame(this), QStringLiteral("bottomPanel"), TwipsRect(0, 5760, 10935, 2175));
    totalsFrame = Place(
        new QGroupBox(bottomPanel), QStringLiteral("totalsFrame"), TwipsRect(120, 0, 10815, 735));
    buildTotals();
    commandFrame = Place(new QGroupBox(bottomPanel), QStringLiteral("commandFrame"),
        TwipsRect(120, 600, 10815, 1335));
    MediaPlayer1 = Place(
        new QWidget(commandFrame), QStringLiteral("MediaPlayer1"), TwipsRect(120, 240, 3615, 1035));
    buildCommandButtons();
}

void MainWindow::buildTotals()
{
    const QRect labels[] = { TwipsRect(120, 240, 1935, 255), TwipsRect(3480, 240, 1695, 255),
        TwipsRect(6840, 240, 1695, 255) };
    const QRect boxes[] = { TwipsRect(2160, 240, 1095, 300), TwipsRect(5280, 240, 1335, 315),
        TwipsRect(8640, 240, 2055, 315) };
    const QString startTexts[]
        = { QStringLiteral("0"), QStringLiteral("00:00:00"), QStringLiteral("0") };
    // Addresses of the member pointers, so that the loop can fill in the fields. All the arrays
    // here are parallel: index 0 gives recordCountLabel and recordCountField with the start text
    // "0", and a new total needs an entry in each.
    QLabel **totalLabels[] = { &recordCountLabel, &totalDurationLabel, &totalSizeLabel };
    QLineEdit **totalFields[] = { &recordCountField, &totalDurationField, &totalSizeField };
    const char *names[] = { "recordCount", "totalDuration", "totalSize" };
    for (int i = 0; i < 3; ++i) {
        const QString name = QLatin1String(names[i]);
        *totalLabels[i] = Place(PlainLabel(totalsFrame), name + QLatin1String("Label"), labels[i]);
        *totalFields[i] = Place(
            new QLineEdit(startTexts[i], totalsFrame), name + QLatin1String("Field"), boxes[i]);
        (*totalFields[i])->setReadOnly(true);
    }
}

void MainWindow::buildCommandButtons()
{
    for (const ButtonPlace &place : kButtons) {
        auto *button = new QPushButton(commandFrame);
        Place(button, QLatin1String(place.name),
            TwipsRect(place.left, place.top, place.width, place.height));
        // The window sees the button's events in eventFilter() before the button does.
        button->installEventFilter(this);
        this->*place.member = button;
    }
    // Enter presses the query button unless another command button has the focus.
    queryButton->setDefault(true);
}

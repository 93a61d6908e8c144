/*
 * Creates the main window's controls at fixed places given in twips relative to their parent.
 * buildControls() makes the grid, then the progress panel and the bottom panel; the latter fills
 * its two group boxes through buildTotals() and buildCommandButtons(), so those boxes must exist
 * first. The places hold until the first resize pass moves and stretches the grid and both panels.
 */
#include "shell/ui/form1.h"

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

QLabel *PlainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // With plain text, a folder name that contains markup such as <b> is shown as it is written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

struct ButtonPlace {
    int index;
    int left, top, width, height;
};

// Neighbours overlap by 15 twips: button 1 ends at 4200 + 1695 = 5895 and button 2 starts at 5880.
// The 975 high buttons end at 1215, level with the lower row at 720 + 495.
constexpr ButtonPlace kButtons[] = {
    { 0, 7440, 720, 1455, 495 },
    { 1, 4200, 240, 1695, 975 },
    { 2, 5880, 240, 1575, 495 },
    { 3, 5880, 720, 1575, 495 },
    { 6, 7440, 240, 1455, 495 },
    { 7, 8880, 240, 1575, 975 },
};

}

void Form1::buildControls()
{
    // Causes no layout yet: Qt holds back the resize event of a hidden widget until it is shown,
    // when the grid and panels that Form_Resize() uses exist.
    resize(Twips(11100), Twips(8295));
    MSHFlexGrid1 = Place(
        new RecordGridView(this), QStringLiteral("MSHFlexGrid1"), TwipsRect(120, 120, 10935, 3615));
    buildProgressPanel();
    buildBottomPanel();
}

void Form1::buildProgressPanel()
{
    Picture2
        = Place(new QFrame(this), QStringLiteral("Picture2"), TwipsRect(120, 3720, 10855, 975));
    Picture2->setFrameShape(QFrame::Panel);
    Picture2->setFrameShadow(QFrame::Sunken);
    // A child widget does not paint its own background by default, and the grid underneath would
    // show through.
    Picture2->setAutoFillBackground(true);
    Label2 = Place(PlainLabel(Picture2), QStringLiteral("Label2"), TwipsRect(120, 120, 6495, 375));
    Label3 = Place(PlainLabel(Picture2), QStringLiteral("Label3"), TwipsRect(5880, 120, 1815, 255));
    Label4 = Place(PlainLabel(Picture2), QStringLiteral("Label4"), TwipsRect(7800, 120, 1335, 255));
    Picture1
        = Place(PlainLabel(Picture2), QStringLiteral("Picture1"), TwipsRect(120, 480, 9615, 375));
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Base);
    Command2 = Place(
        new QPushButton(Picture2), QStringLiteral("Command2"), TwipsRect(9840, 480, 855, 375));
    Command2->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserStop));
    // Hidden explicitly, so showing the window does not show the panel along with its other
    // children.
    Picture2->hide();
    Picture2->raise();
}

void Form1::buildBottomPanel()
{
    Frame2 = Place(new QFrame(this), QStringLiteral("Frame2"), TwipsRect(0, 5760, 10935, 2175));
    Frame4 = Place(new QGroupBox(Frame2), QStringLiteral("Frame4"), TwipsRect(120, 0, 10815, 735));
    buildTotals();
    // Starts at 600 while Frame4 reaches down to 735. The total boxes end at 240 + 315 = 555 at
    // the latest and so stay clear of this group.
    Frame1[0] = Place(
        new QGroupBox(Frame2), QStringLiteral("Frame1_0"), TwipsRect(120, 600, 10815, 1335));
    MediaPlayer1 = Place(
        new QWidget(Frame1[0]), QStringLiteral("MediaPlayer1"), TwipsRect(120, 240, 3615, 1035));
    buildCommandButtons();
}

void Form1::buildTotals()
{
    // The three arrays share one index: entry i gives the label, the box and the start text of the
    // same total.
    const QRect labels[] = { TwipsRect(120, 240, 1935, 255), TwipsRect(3480, 240, 1695, 255),
        TwipsRect(6840, 240, 1695, 255) };
    const QRect boxes[] = { TwipsRect(2160, 240, 1095, 300), TwipsRect(5280, 240, 1335, 315),
        TwipsRect(8640, 240, 2055, 315) };
    const QString startTexts[]
        = { QStringLiteral("0"), QStringLiteral("00:00:00"), QStringLiteral("0") };
    for (int i = 0; i < 3; ++i) {
        Label1[i] = Place(PlainLabel(Frame4), QStringLiteral("Label1_%1").arg(i), labels[i]);
        Text2[i] = Place(
            new QLineEdit(startTexts[i], Frame4), QStringLiteral("Text2_%1").arg(i), boxes[i]);
        Text2[i]->setReadOnly(true);
    }
}

void Form1::buildCommandButtons()
{
    for (const ButtonPlace &place : kButtons) {
        auto *button = new QPushButton(Frame1[0]);
        Place(button, QStringLiteral("Command1_%1").arg(place.index),
            TwipsRect(place.left, place.top, place.width, place.height));
        // Lets eventFilter() see Escape while the button has the focus.
        button->installEventFilter(this);
        Command1[place.index] = button;
    }
    // Enter presses the query button unless another command button has the focus.
    Command1[1]->setDefault(true);
}

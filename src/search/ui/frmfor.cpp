/*
 * Builds the query form's controls at fixed twip positions and routes their events to the form's
 * handlers. Construction fills the member pointers group by group; wiring dereferences those
 * pointers and so has to come after it. Clicks arrive through signals, while values that are
 * stored when a control is left arrive through an event filter that watches for focus loss.
 */
#include "search/ui/frmfor.h"

#include "desktop/ui/placecontrol.h"
#include "desktop/ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The form's layout in twips; the controls keep their design names as object names.
namespace {

// Labels and fields stand in two columns; the right-hand field ends at 5040 + 1935 = 6975, inside
// the form's 7080.
constexpr int kFormWidth = 7080;
constexpr int kFormHeight = 5160;
constexpr int kLabelWidth = 1335;
constexpr int kFieldWidth = 1935;
constexpr int kRowHeight = 315;
constexpr int kLeftLabel = 240;
constexpr int kLeftField = 1620;
constexpr int kRightLabel = 3720;
constexpr int kRightField = 5040;

QString ArrayName(const char *name, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

// The parent passed to the constructor owns the control, so the members that keep the returned
// pointer need no delete.
template <typename Control>
Control *NewControl(
    QWidget *parent, const QString &name, int left, int top, int width, int height = kRowHeight)
{
    return Place(new Control(parent), name, TwipsRect(left, top, width, height));
}

QComboBox *PlaceCombo(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *combo = NewControl<QComboBox>(parent, name, left, top, width);
    combo->setEditable(true);
    // Pressing Enter on typed text would otherwise add that text to the list; NoInsert keeps the
    // list as it was filled.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// "00" to "99", then "100" to "130".
QStringList ChannelList()
{
    QStringList channels;
    // The 2 is a minimum width: 7 becomes "07", while 100 keeps its three digits.
    for (int channel = 0; channel <= 130; ++channel)
        channels.append(QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0')));
    return channels;
}

} // namespace

void Frmfor::buildControls()
{
    setObjectName(QStringLiteral("Frmfor"));
    setFixedSize(Twips(kFormWidth), Twips(kFormHeight));
    // Qt's default tab order follows creation order, so reordering these calls also changes how
    // the Tab key moves through the form.
    buildConditionControls();
    buildTimeControls();
    buildPathControls();
    Command3[0] = NewControl<QPushButton>(this, ArrayName("Command3", 0), 3240, 4440, 1695, 435);
    Command3[1] = NewControl<QPushButton>(this, ArrayName("Command3", 1), 5160, 4440, 1695, 435);
    // Enter presses this button, which starts the search, unless another push button has the
    // focus.
    Command3[0]->setDefault(true);
}

void Frmfor::buildConditionControls()
{
    const int rows[3] = { 240, 240, 720 };
    const int labelLefts[3] = { kLeftLabel, kRightLabel, kLeftLabel };
    const int fieldLefts[3] = { kLeftField, kRightField, kLeftField };
    for (int i = 0; i < 3; ++i) {
        // A label 255 high set 30 below the row's top is centred on the 315-high field, with 30
        // twips left above and below.
        Label2[i] = NewControl<QLabel>(
            this, ArrayName("Label2", i), labelLefts[i], rows[i] + 30, kLabelWidth, 255);
        Combo1[i] = PlaceCombo(this, ArrayName("Combo1", i), fieldLefts[i], rows[i], kFieldWidth);
    }
    Combo1[0]->addItems(ChannelList());
    // Filling an empty combo makes its first item current, which would show "00" as a chosen
    // channel; -1 leaves the field blank.
    Combo1[0]->setCurrentIndex(-1);
    Label4 = NewControl<QLabel>(this, QStringLiteral("Label4"), kRightLabel, 750, kLabelWidth, 255);
    Combo2 = PlaceCombo(this, QStringLiteral("Combo2"), kRightField, 720, kFieldWidth);
    Combo2->addItems(ChannelList());
    Combo2->setCurrentIndex(-1);
    Label2[3]
        = NewControl<QLabel>(this, ArrayName("Label2", 3), kLeftLabel, 1230, kLabelWidth, 255);
    Text1 = NewControl<QLineEdit>(this, QStringLiteral("Text1"), kLeftField, 1200, kFieldWidth);
    for (int i = 0; i < 4; ++i) {
        // The boxes start at 240, 1920, 3600 and 5280, so the last one ends at 6855, level with
        // the right edge of the buttons below.
        Check1[i] = NewControl<QCheckBox>(
            this, ArrayName("Check1", i), kLeftLabel + i * 1680, 2760, 1575, 255);
    }
}

void Frmfor::buildTimeControls()
{
    Label3
        = NewControl<QLabel>(this, QStringLiteral("Label3"), kRightLabel, 1230, kLabelWidth, 255);
    DTPicker2 = NewControl<QDateTimeEdit>(
        this, QStringLiteral("DTPicker2"), kRightField, 1200, kFieldWidth);
    DTPicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // This value stays when loadDurationPicker() finds no valid stored duration.
    DTPicker2->setTime(QTime(0, 0, 0));
    for (int i = 0; i < 2; ++i) {
        const int top = 1680 + i * 480;
        Label1[i] = NewControl<QLabel>(
            this, ArrayName("Label1", i), kLeftLabel, top + 30, kLabelWidth, 255);
        DTPicker1[i]
            = NewControl<QDateTimeEdit>(this, ArrayName("DTPicker1", i), kLeftField, top, 2775);
        DTPicker1[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // WallClock() builds UTC values too, so setDateTime() shows their digits without a zone
        // shift.
        DTPicker1[i]->setTimeSpec(Qt::UTC); // wall-clock digits, as in a recording's name
    }
    // Moved 480 left of the right column, the box spans 4560 to 6855 and clears the range pickers,
    // which end at 1620 + 2775 = 4395.
    Check2
        = NewControl<QCheckBox>(this, QStringLiteral("Check2"), kRightField - 480, 1710, 2295, 255);
}

void Frmfor::buildPathControls()
{
    Label5 = NewControl<QLabel>(this, QStringLiteral("Label5"), kLeftLabel, 3270, kLabelWidth, 255);
    Text3 = NewControl<QLineEdit>(this, QStringLiteral("Text3"), kLeftField, 3240, 4575);
    Command1 = NewControl<QPushButton>(this, QStringLiteral("Command1"), 6240, 3240, 615);
    Command1->setText(QStringLiteral("..."));
    Label6 = NewControl<QLabel>(this, QStringLiteral("Label6"), kLeftLabel, 3750, 2655, 255);
    Combo3 = PlaceCombo(this, QStringLiteral("Combo3"), 3000, 3720, 2055);
    // The entries begin with a space, which becomes part of the field's text; Command2_Click()
    // passes that text through TrimSpaces() before storing it.
    Combo3->addItems({ QStringLiteral(" *.*"), QStringLiteral(" *.wav"), QStringLiteral(" *.TS2"),
        QStringLiteral(" *.TS4") });
    Combo3->setCurrentIndex(-1);
    Command2 = NewControl<QPushButton>(this, QStringLiteral("Command2"), 5160, 3720, 1695);
}

void Frmfor::connectControls()
{
    // clicked() comes from the user or click(), not from setCheckState(), so restoring stored
    // states does not write them back. The index is captured by value because the loop variable is
    // gone when a click arrives.
    for (int i = 0; i < 4; ++i)
        connect(Check1[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    connect(Check2, &QCheckBox::clicked, this, &Frmfor::Check2_MouseUp);
    connect(Command1, &QPushButton::clicked, this, &Frmfor::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Frmfor::Command2_Click);
    // Index 0 starts the search and index 1 leaves the form.
    for (int i = 0; i < 2; ++i)
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    // Lost focus has no signal: the pickers and the history combos are watched.
    for (QWidget *watched : { static_cast<QWidget *>(DTPicker1[0]),
             static_cast<QWidget *>(DTPicker1[1]), static_cast<QWidget *>(DTPicker2),
             static_cast<QWidget *>(Combo1[1]), static_cast<QWidget *>(Combo1[2]) })
        watched->installEventFilter(this);
}

bool Frmfor::eventFilter(QObject *watched, QEvent *event)
{
    // Focus that goes to a popup or to another window stays in the control as far as it knows.
    if (event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    const auto *focus = static_cast<QFocusEvent *>(event);
    if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason) {
        // The pointer tells which control lost the focus, and its array index picks the setting or
        // history file. Combo1[0] is not watched, so channels are not remembered.
        if (watched == DTPicker1[0] || watched == DTPicker1[1])
            DTPicker1_LostFocus(watched == DTPicker1[0] ? 0 : 1);
        else if (watched == DTPicker2)
            DTPicker2_LostFocus();
        else if (watched == Combo1[1] || watched == Combo1[2])
            Combo1_LostFocus(watched == Combo1[1] ? 1 : 2);
    }
    // The event is passed on after the handler rather than swallowed, so the control still does
    // its own focus-out work.
    return QDialog::eventFilter(watched, event);
}

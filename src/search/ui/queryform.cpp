/*
 * Creates the query form's controls at fixed positions and connects them to the form's handlers.
 * buildControls() makes them in three groups plus the two bottom buttons, and connectControls()
 * has to come after it because it uses the pointers those calls fill. Button and box clicks go
 * straight to handlers, while values that are kept when a control loses focus go through
 * eventFilter().
 */
#include "search/ui/queryform.h"

#include "desktop/ui/placecontrol.h"
#include "desktop/ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The form's layout in twips; a control's object name is its member's, "_N" for array members.
namespace {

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
    // Text outside the list may be typed, but Enter does not add it to the entries; those change
    // only through code.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// "00" to "99", then "100" to "130".
QStringList ChannelList()
{
    QStringList channels;
    // Field width 2 pads 7 to "07" and leaves 130 as it is; an entry's index equals its channel
    // number.
    for (int channel = 0; channel <= 130; ++channel)
        channels.append(QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0')));
    return channels;
}

} // namespace

void QueryForm::buildControls()
{
    setObjectName(QStringLiteral("queryForm"));
    setFixedSize(Twips(kFormWidth), Twips(kFormHeight));
    // Qt's default tab order is the order of creation, so moving these calls or the controls
    // inside them changes how Tab travels through the form.
    buildConditionControls();
    buildTimeControls();
    buildPathControls();
    searchButton
        = NewControl<QPushButton>(this, QStringLiteral("searchButton"), 3240, 4440, 1695, 435);
    returnButton
        = NewControl<QPushButton>(this, QStringLiteral("returnButton"), 5160, 4440, 1695, 435);
    // Enter presses this button unless another button has the focus.
    searchButton->setDefault(true);
}

void QueryForm::buildConditionControls()
{
    // The third pair goes on the left of the second row, whose right half is left for the trunk
    // field. Labels sit 30 twips lower than their fields.
    const int rows[3] = { 240, 240, 720 };
    const int labelLefts[3] = { kLeftLabel, kRightLabel, kLeftLabel };
    const int fieldLefts[3] = { kLeftField, kRightField, kLeftField };
    for (int i = 0; i < 3; ++i) {
        conditionLabels[i] = NewControl<QLabel>(
            this, ArrayName("conditionLabel", i), labelLefts[i], rows[i] + 30, kLabelWidth, 255);
        conditionFields[i]
            = PlaceCombo(this, ArrayName("conditionField", i), fieldLefts[i], rows[i], kFieldWidth);
    }
    conditionFields[0]->addItems(ChannelList());
    // Filling an empty combo selects its first entry, so without this the field would start as
    // "00" instead of blank.
    conditionFields[0]->setCurrentIndex(-1);
    trunkLabel = NewControl<QLabel>(
        this, QStringLiteral("trunkLabel"), kRightLabel, 750, kLabelWidth, 255);
    trunkField = PlaceCombo(this, QStringLiteral("trunkField"), kRightField, 720, kFieldWidth);
    trunkField->addItems(ChannelList());
    trunkField->setCurrentIndex(-1);
    // The loop above stops at three because the fourth label goes with a line edit, not a combo.
    conditionLabels[3] = NewControl<QLabel>(
        this, ArrayName("conditionLabel", 3), kLeftLabel, 1230, kLabelWidth, 255);
    dialPartField = NewControl<QLineEdit>(
        this, QStringLiteral("dialPartField"), kLeftField, 1200, kFieldWidth);
    // The left edges are 240, 1920, 3600 and 5280; the last box ends at 5280 + 1575 = 6855, level
    // with the right edge of the return button.
    for (int i = 0; i < 4; ++i) {
        includeBoxes[i] = NewControl<QCheckBox>(
            this, ArrayName("includeBox", i), kLeftLabel + i * 1680, 2760, 1575, 255);
    }
}

void QueryForm::buildTimeControls()
{
    minimumDurationLabel = NewControl<QLabel>(
        this, QStringLiteral("minimumDurationLabel"), kRightLabel, 1230, kLabelWidth, 255);
    minimumDurationPicker = NewControl<QDateTimeEdit>(
        this, QStringLiteral("minimumDurationPicker"), kRightField, 1200, kFieldWidth);
    minimumDurationPicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The duration is entered as a time of day, so it can be at most 23:59:59.
    minimumDurationPicker->setTime(QTime(0, 0, 0));
    for (int i = 0; i < 2; ++i) {
        const int top = 1680 + i * 480;
        rangeLabels[i] = NewControl<QLabel>(
            this, ArrayName("rangeLabel", i), kLeftLabel, top + 30, kLabelWidth, 255);
        rangePickers[i]
            = NewControl<QDateTimeEdit>(this, ArrayName("rangePicker", i), kLeftField, top, 2775);
        rangePickers[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // UTC also has no daylight-saving gap, so no hour is skipped or shifted when it is
        // entered.
        rangePickers[i]->setTimeSpec(Qt::UTC); // wall-clock digits, as in a recording's name
        rangePickers[i]->setCalendarPopup(true);
    }
    autoUpdateBox = NewControl<QCheckBox>(
        this, QStringLiteral("autoUpdateBox"), kRightField - 480, 1710, 2295, 255);
}

void QueryForm::buildPathControls()
{
    searchPathLabel = NewControl<QLabel>(
        this, QStringLiteral("searchPathLabel"), kLeftLabel, 3270, kLabelWidth, 255);
    searchPathField
        = NewControl<QLineEdit>(this, QStringLiteral("searchPathField"), kLeftField, 3240, 4575);
    browseButton = NewControl<QPushButton>(this, QStringLiteral("browseButton"), 6240, 3240, 615);
    browseButton->setText(QStringLiteral("..."));
    fileTypeLabel
        = NewControl<QLabel>(this, QStringLiteral("fileTypeLabel"), kLeftLabel, 3750, 2655, 255);
    fileTypeField = PlaceCombo(this, QStringLiteral("fileTypeField"), 3000, 3720, 2055);
    // Each entry begins with a space, so choosing the second gives the text " *.wav", and code
    // that uses it as a pattern has to allow for that.
    fileTypeField->addItems({ QStringLiteral(" *.*"), QStringLiteral(" *.wav"),
        QStringLiteral(" *.TS2"), QStringLiteral(" *.TS4") });
    fileTypeField->setCurrentIndex(-1);
    saveFileTypeButton
        = NewControl<QPushButton>(this, QStringLiteral("saveFileTypeButton"), 5160, 3720, 1695);
}

void QueryForm::connectControls()
{
    // clicked is not emitted by setChecked(), so setting a box from code does not run these
    // handlers. The index is captured by value because i is gone by the time a box is clicked.
    for (int i = 0; i < 4; ++i)
        connect(includeBoxes[i], &QCheckBox::clicked, this, [this, i] { includeBoxClicked(i); });
    connect(autoUpdateBox, &QCheckBox::clicked, this, &QueryForm::autoUpdateClicked);
    connect(browseButton, &QPushButton::clicked, this, &QueryForm::browseSearchPath);
    connect(saveFileTypeButton, &QPushButton::clicked, this, &QueryForm::saveFileType);
    connect(searchButton, &QPushButton::clicked, this, &QueryForm::startSearch);
    connect(returnButton, &QPushButton::clicked, this, &QueryForm::unload);
    // Lost focus has no signal: the pickers and the history combos are watched.
    for (QWidget *watched : { static_cast<QWidget *>(rangePickers[0]),
             static_cast<QWidget *>(rangePickers[1]), static_cast<QWidget *>(minimumDurationPicker),
             static_cast<QWidget *>(conditionFields[1]),
             static_cast<QWidget *>(conditionFields[2]) })
        watched->installEventFilter(this);
}

bool QueryForm::eventFilter(QObject *watched, QEvent *event)
{
    // Focus that goes to a popup or to another window stays in the control as far as it knows.
    if (event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    const auto *focus = static_cast<QFocusEvent *>(event);
    // Opening a picker's calendar or switching to another window stores nothing; the value is
    // stored when focus later moves on to another control.
    if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == rangePickers[0] || watched == rangePickers[1])
            storeRangeBound(watched == rangePickers[0] ? 0 : 1);
        else if (watched == minimumDurationPicker)
            storeMinimumDuration();
        else if (watched == conditionFields[1] || watched == conditionFields[2])
            rememberInHistory(watched == conditionFields[1] ? 1 : 2);
    }
    // The event is passed on even after storing, so the control still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}

/*
 * Fills the query form from the stored settings and history files, saves the user's changes and
 * turns the controls into search criteria. Construction builds the controls before it wires and
 * loads them, since both of those steps use the control pointers. Check boxes, pickers and history
 * fields are stored as soon as they are clicked or left, not when the form closes; the file type
 * is stored only by its own button.
 */
#include "search/ui/frmfor.h"

#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "search/historyfile.h"
#include "search/storeddatetime.h"
#include "search/ui/searchrun.h"
#include "shell/appstate.h"
#include "shell/settingkeys.h"
#include "shell/settingsstore.h"
#include "shell/stringcatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The form's load, its stored choices and its event handlers.
namespace {

const QString kPhone1 = QStringLiteral("Phone1.txt");
const QString kPhone2 = QStringLiteral("Phone2.txt");

QString CheckKey(int index)
{
    // The key is the prefix plus the box's index, so renumbering the boxes would attach stored
    // values to the wrong ones.
    return SettingKeys::kCheckKeyPrefix + QString::number(index);
}

// The check box value as the original stores it: 0 clear, 1 ticked, 2 greyed.
int CheckValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

QString ReadUserValue(const QString &key)
{
    return SettingsStore::ReadUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, QString());
}

QString ReadQueryText(const QString &key)
{
    return SettingsStore::ReadIniText(
        SettingKeys::kQuerySection, key, QString(), SettingKeys::kQueryCapacity);
}

} // namespace

Frmfor::Frmfor(SearchHost &host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    buildControls();
    connectControls();
    Form_Load();
}

Frmfor::~Frmfor() = default;

void Frmfor::Form_Load()
{
    FontPass(this, FontSkipList::frmfor());
    setCatalogueCaptions();
    Text3->setText(ReadUserValue(SettingKeys::kHatpKey));
    loadCheckBoxes();
    loadDurationPicker();
    loadRange();
    Combo3->setEditText(ReadQueryText(SettingKeys::kVoiceTypeKey));
    // The field is disabled but keeps its text, and fillCriteria() still reads it, so the
    // designated channel goes into the criteria although the user cannot change it.
    if (appState().channelLocked) {
        Combo1[0]->setEditText(appState().designatedChannel);
        Combo1[0]->setEnabled(false);
    }
    loadHistoryLists();
}

void Frmfor::setCatalogueCaptions()
{
    setWindowTitle(CatalogueText(175));
    // Each number is the catalogue position for the label at the same index, so its order must
    // follow the control array. Command1 gets no text here because its "..." is set when it is
    // built.
    const int label2Offsets[4] = { 161, 162, 400, 165 };
    for (int i = 0; i < 4; ++i)
        Label2[i]->setText(CatalogueText(label2Offsets[i]));
    Label4->setText(CatalogueText(399));
    Label3->setText(CatalogueText(164));
    Label1[0]->setText(CatalogueText(191));
    Label1[1]->setText(CatalogueText(192));
    Check2->setText(CatalogueText(424));
    const int check1Offsets[4] = { 186, 187, 188, 189 };
    for (int i = 0; i < 4; ++i)
        Check1[i]->setText(CatalogueText(check1Offsets[i]));
    Label5->setText(CatalogueText(425));
    Label6->setText(CatalogueText(429));
    Command2->setText(CatalogueText(155));
    Command3[0]->setText(CatalogueText(193));
    Command3[1]->setText(CatalogueText(184));
}

void Frmfor::loadCheckBoxes()
{
    for (int i = 0; i < 4; ++i) {
        // With 1, 5, 1, 1 stored, box 0 is ticked and the other three keep the clear state they
        // were built with.
        const int value = SettingsStore::ReadIniInt(SettingKeys::kQCheckSection, CheckKey(i), 0);
        // A value no check box can hold ends this step, as setting it would fail.
        if (value < 0 || value > 2)
            return;
        // Only a box stored as 2 gets the three-state cycle; the others toggle between clear and
        // ticked.
        Check1[i]->setTristate(value == 2);
        Check1[i]->setCheckState(
            value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
    }
}

void Frmfor::loadDurationPicker()
{
    // The stored text is a time alone, so it comes back on the zero date and only its time is
    // used. Unreadable text leaves the picker at 00:00:00.
    const QDateTime stored = ReadStoredDateTime(ReadQueryText(SettingKeys::kUDatatimeKey));
    if (stored.isValid())
        DTPicker2->setTime(stored.time());
}

void Frmfor::loadRange()
{
    // Any stored text other than exactly "0" counts as ticked, and the saved bounds are then not
    // read. setChecked() emits no clicked(), so Check2_MouseUp() does not run and the range has to
    // be set here.
    if (ReadUserValue(SettingKeys::kFtimeKey) != QLatin1String("0")) {
        Check2->setChecked(true);
        setRangeToToday();
        return;
    }
    Check2->setChecked(false);
    const QString keys[2] = { SettingKeys::kDatatime1Key, SettingKeys::kDatatime2Key };
    for (int i = 0; i < 2; ++i) {
        // Each bound stands alone: if one text is unreadable, that picker keeps its initial value
        // and the other is still restored.
        const QDateTime stored = ReadStoredDateTime(ReadQueryText(keys[i]));
        if (stored.isValid())
            DTPicker1[i]->setDateTime(stored);
    }
}

void Frmfor::setRangeToToday()
{
    // The date is read once, so both bounds fall on the same day even if midnight passes between
    // the two calls.
    const QDate today = desktop().now().date();
    DTPicker1[0]->setDateTime(WallClock(today, QTime(0, 0, 0)));
    // The picker works in whole seconds, so 23:59:59 is the last value of the day it can show.
    DTPicker1[1]->setDateTime(WallClock(today, QTime(23, 59, 59)));
}

void Frmfor::loadHistoryLists()
{
    const QString files[2] = { kPhone1, kPhone2 };
    for (int i = 1; i < 3; ++i) {
        // The shift by one pairs Combo1[1] with Phone1.txt and Combo1[2] with Phone2.txt;
        // Combo1[0] holds the fixed channel list instead.
        Combo1[i]->addItems(ReadHistoryLines(appState().appFolder + files[i - 1]));
        Combo1[i]->setCurrentIndex(-1); // the list fills; the field stays empty
    }
}

void Frmfor::Check1_Click(int index)
{
    // clicked() is emitted after the box has changed, so this stores the new state.
    SettingsStore::WriteIniText(
        SettingKeys::kQCheckSection, CheckKey(index), QString::number(CheckValue(Check1[index])));
}

void Frmfor::Check2_MouseUp()
{
    const int value = CheckValue(Check2);
    SettingsStore::WriteUserSetting(SettingsStore::kProgramTitle, SettingsStore::kSettingsSection,
        SettingKeys::kFtimeKey, QString::number(value));
    // Unticking stores "0" and leaves the pickers as they are; the saved bounds are read only when
    // a form is next loaded.
    if (value == 1)
        setRangeToToday();
}

void Frmfor::DTPicker1_LostFocus(int index)
{
    // The bound is stored whether or not Check2 is ticked. A range set by setRangeToToday() is not
    // written until the focus leaves a picker.
    const QString &key = index == 0 ? SettingKeys::kDatatime1Key : SettingKeys::kDatatime2Key;
    SettingsStore::WriteIniText(
        SettingKeys::kQuerySection, key, StoredDateTimeText(DTPicker1[index]->dateTime()));
}

void Frmfor::DTPicker2_LostFocus()
{
    SettingsStore::WriteIniText(SettingKeys::kQuerySection, SettingKeys::kUDatatimeKey,
        StoredTimeText(DTPicker2->dateTime()));
}

void Frmfor::Combo1_LostFocus(int index)
{
    if (index != 1 && index != 2)
        return;
    // The file chosen must match the pairing in loadHistoryLists(). Only the file is handed over,
    // so this form's own drop-down list does not gain the entry here.
    RememberInHistory(
        appState().appFolder + (index == 1 ? kPhone1 : kPhone2), Combo1[index]->currentText());
}

void Frmfor::Command1_Click()
{
    const QString folder = desktop().pickFolder(CatalogueText(146), QString());
    // An empty result keeps the path already in the field. A chosen folder is only shown here, not
    // stored.
    if (!folder.isEmpty())
        Text3->setText(folder);
}

void Frmfor::Command2_Click()
{
    // The typed text is stored, not a list index, so a pattern outside the list is kept too.
    SettingsStore::WriteIniText(
        SettingKeys::kQuerySection, SettingKeys::kVoiceTypeKey, TrimSpaces(Combo3->currentText()));
    desktop().messageBox(QStringLiteral("Save OK!"), Desktop::Information, QStringLiteral("Save"));
}

void Frmfor::Command3_Click(int index)
{
    if (index == 0)
        SearchRun::start(*this, m_host);
    else if (index == 1)
        unload();
}

void Frmfor::unload()
{
    // done() hides the dialog and ends a running exec(). The result is Rejected for the return
    // button and for a finished search alike, so it cannot tell them apart.
    done(QDialog::Rejected);
}

SearchCriteria Frmfor::fillCriteria() const
{
    CriteriaInput input;
    // currentText() gives what stands in the edit field, whether it was typed or picked from the
    // list.
    input.channel = Combo1[0]->currentText();
    input.userNumber = Combo1[1]->currentText();
    input.extension = Combo1[2]->currentText();
    input.dialPart = Text1->text();
    input.minimumDuration = DTPicker2->time();
    input.trunk = Combo2->currentText();
    input.rangeStart = DTPicker1[0]->dateTime();
    input.rangeEnd = DTPicker1[1]->dateTime();
    // Only a full tick counts: a greyed box, stored as 2, is passed on as false.
    input.includeLongDistance = Check1[0]->checkState() == Qt::Checked;
    input.includeLocal = Check1[1]->checkState() == Qt::Checked;
    input.includeOutgoing = Check1[2]->checkState() == Qt::Checked;
    input.includeIncoming = Check1[3]->checkState() == Qt::Checked;
    return MakeCriteria(input);
}

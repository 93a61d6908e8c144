#include "search/ui/queryform.h"

#include "core/loginstate.h"
#include "core/trimspaces.h"
#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "search/historyfile.h"
#include "search/querychoices.h"
#include "search/storeddatetime.h"
#include "search/ui/searchrun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The form's load, its stored choices and its event handlers.
namespace {

constexpr int kCaptionOffset = 175;
// Channel, user/number, extension and dial number, in the order of conditionLabels.
constexpr int kConditionLabelOffsets[4] = { 161, 162, 400, 165 };
constexpr int kTrunkOffset = 399;
constexpr int kMinimumDurationOffset = 164;
constexpr int kStartTimeOffset = 191;
constexpr int kEndTimeOffset = 192;
constexpr int kAutoUpdateOffset = 424;
// Long distance, local, dial out and incoming, in the order of includeBoxes.
constexpr int kIncludeBoxOffsets[4] = { 186, 187, 188, 189 };
constexpr int kSearchPathOffset = 425;
constexpr int kFileTypeOffset = 429;
constexpr int kSaveOffset = 155;
constexpr int kShowResultOffset = 193;
constexpr int kReturnOffset = 184;
constexpr int kFolderTitleOffset = 146;
const QString kPhone1 = QStringLiteral("Phone1.txt");
const QString kPhone2 = QStringLiteral("Phone2.txt");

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

} // namespace

QueryForm::QueryForm(
    const ClientContext &context, SearchHost &host, const LoginState &login, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_host(host)
    , m_login(login)
{
    buildControls();
    connectControls();
    load();
    nameAndOrderControls();
}

QueryForm::~QueryForm() = default;

void QueryForm::load()
{
    FontPass(this, fontPassExceptions());
    setCatalogueCaptions();
    searchPathField->setText(QueryChoices(m_context.settings).searchPath());
    loadCheckBoxes();
    loadDurationPicker();
    loadRange();
    fileTypeField->setEditText(QueryChoices(m_context.settings).fileType());
    // A locked channel is shown but cannot be edited. fillCriteria still reads the text of the
    // disabled field, so the search is held to the designated channel.
    if (m_login.channelLocked) {
        conditionFields[0]->setEditText(m_login.designatedChannel);
        conditionFields[0]->setEnabled(false);
    }
    loadHistoryLists();
}

void QueryForm::setCatalogueCaptions()
{
    setWindowTitle(m_context.texts.catalogue(kCaptionOffset));
    for (int i = 0; i < 4; ++i)
        conditionLabels[i]->setText(m_context.texts.catalogue(kConditionLabelOffsets[i]));
    trunkLabel->setText(m_context.texts.catalogue(kTrunkOffset));
    minimumDurationLabel->setText(m_context.texts.catalogue(kMinimumDurationOffset));
    rangeLabels[0]->setText(m_context.texts.catalogue(kStartTimeOffset));
    rangeLabels[1]->setText(m_context.texts.catalogue(kEndTimeOffset));
    autoUpdateBox->setText(m_context.texts.catalogue(kAutoUpdateOffset));
    for (int i = 0; i < 4; ++i)
        includeBoxes[i]->setText(m_context.texts.catalogue(kIncludeBoxOffsets[i]));
    searchPathLabel->setText(m_context.texts.catalogue(kSearchPathOffset));
    fileTypeLabel->setText(m_context.texts.catalogue(kFileTypeOffset));
    saveFileTypeButton->setText(m_context.texts.catalogue(kSaveOffset));
    searchButton->setText(m_context.texts.catalogue(kShowResultOffset));
    returnButton->setText(m_context.texts.catalogue(kReturnOffset));
}

void QueryForm::loadCheckBoxes()
{
    const QueryChoices choices(m_context.settings);
    for (int i = 0; i < 4; ++i) {
        // Boxes are set one by one, so a bad value leaves the earlier ones loaded: with 5 stored
        // for box 2, boxes 0 and 1 are set while 2 and 3 stay as they were built.
        const int value = choices.includeBox(i);
        // A value no check box can hold ends this step, as setting it would fail.
        if (value < 0 || value > 2)
            return;
        // Only a stored 2 gives the box its third state; with 0 or 1 a click just switches between
        // clear and ticked.
        includeBoxes[i]->setTristate(value == 2);
        includeBoxes[i]->setCheckState(
            value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
    }
}

void QueryForm::loadDurationPicker()
{
    // Just the time of day is taken from the stored value. Text that does not parse leaves the
    // picker as it was built.
    const QDateTime stored = ReadStoredDateTime(QueryChoices(m_context.settings).minimumDuration());
    if (stored.isValid())
        minimumDurationPicker->setTime(stored.time());
}

void QueryForm::loadRange()
{
    const QueryChoices choices(m_context.settings);
    if (choices.autoUpdate()) {
        autoUpdateBox->setChecked(true);
        setRangeToToday();
        return;
    }
    autoUpdateBox->setChecked(false);
    // An end that is missing or unreadable keeps today's, so the range still lists today.
    setRangeToToday();
    for (int i = 0; i < 2; ++i) {
        const QDateTime stored = ReadStoredDateTime(choices.rangeBound(i));
        if (stored.isValid())
            rangePickers[i]->setDateTime(stored);
    }
}

void QueryForm::setRangeToToday()
{
    // The clock is read once for both bounds, so they fall on the same day even when midnight
    // passes in between. The range runs from 00:00:00 to 23:59:59.
    const QDate today = m_context.desktop.now().date();
    rangePickers[0]->setDateTime(WallClock(today, QTime(0, 0, 0)));
    rangePickers[1]->setDateTime(WallClock(today, QTime(23, 59, 59)));
}

void QueryForm::loadHistoryLists()
{
    const QString files[2] = { kPhone1, kPhone2 };
    // Field 0, the channel, has no history file, so the loop starts at 1 and the file index is one
    // lower: field 1 reads Phone1.txt, field 2 Phone2.txt.
    for (int i = 1; i < 3; ++i) {
        conditionFields[i]->addItems(
            ReadHistoryLines(m_context.settings.programFolder() + files[i - 1]));
        conditionFields[i]->setCurrentIndex(-1); // the list fills; the field stays empty
    }
}

void QueryForm::includeBoxClicked(int index)
{
    QueryChoices(m_context.settings).setIncludeBox(index, CheckValue(includeBoxes[index]));
}

void QueryForm::autoUpdateClicked()
{
    const int value = CheckValue(autoUpdateBox);
    QueryChoices(m_context.settings).setAutoUpdate(value);
    if (value == 1) {
        setRangeToToday();
        return;
    }
    // The range shown is the one the form comes back with, though no picker had the focus.
    storeRangeBound(0);
    storeRangeBound(1);
}

void QueryForm::storeRangeBound(int index)
{
    QueryChoices(m_context.settings)
        .setRangeBound(index, StoredDateTimeText(rangePickers[index]->dateTime()));
}

void QueryForm::storeMinimumDuration()
{
    QueryChoices(m_context.settings)
        .setMinimumDuration(StoredTimeText(minimumDurationPicker->dateTime()));
}

void QueryForm::rememberInHistory(int index)
{
    // Any index without a history file is ignored, the channel's 0 included. The file chosen below
    // must agree with the pairing in loadHistoryLists.
    if (index != 1 && index != 2)
        return;
    RememberInHistory(m_context.settings.programFolder() + (index == 1 ? kPhone1 : kPhone2),
        conditionFields[index]->currentText());
}

void QueryForm::browseSearchPath()
{
    const QString folder
        = m_context.desktop.pickFolder(m_context.texts.catalogue(kFolderTitleOffset), QString());
    if (!folder.isEmpty())
        searchPathField->setText(folder);
}

void QueryForm::saveFileType()
{
    // This button is what stores the file type; a search trims and uses the field's text without
    // saving it.
    QueryChoices(m_context.settings).setFileType(TrimSpaces(fileTypeField->currentText()));
    m_context.desktop.messageBox(
        QStringLiteral("Save OK!"), Desktop::Information, QStringLiteral("Save"));
}

void QueryForm::startSearch()
{
    SearchRun::start(m_context, *this, m_host);
}

void QueryForm::unload()
{
    // The result is Rejected even after a search was started, so a caller cannot tell from it
    // whether one is running.
    done(QDialog::Rejected);
}

SearchCriteria QueryForm::fillCriteria() const
{
    CriteriaInput input;
    input.channel = conditionFields[0]->currentText();
    input.userNumber = conditionFields[1]->currentText();
    input.extension = conditionFields[2]->currentText();
    input.dialPart = dialPartField->text();
    input.minimumDuration = minimumDurationPicker->time();
    input.trunk = trunkField->currentText();
    input.rangeStart = rangePickers[0]->dateTime();
    input.rangeEnd = rangePickers[1]->dateTime();
    // A greyed box counts as not ticked: a stored 2 loads as partially checked, and the comparison
    // gives false.
    input.includeLongDistance = includeBoxes[0]->checkState() == Qt::Checked;
    input.includeLocal = includeBoxes[1]->checkState() == Qt::Checked;
    input.includeOutgoing = includeBoxes[2]->checkState() == Qt::Checked;
    input.includeIncoming = includeBoxes[3]->checkState() == Qt::Checked;
    return MakeCriteria(input);
}

QStringList QueryForm::fontPassExceptions()
{
    return {};
}

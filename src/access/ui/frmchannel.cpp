/*
 * Shows the stored channel in an editable list inside a fixed-size modal dialog and saves whatever
 * the field holds when asked. The constructor creates every control before load() fills them, and
 * the button array's order links positions, click handlers and captions. Settings and login state
 * are not passed in: the channel functions, texts and desktop are reached through free functions.
 */
#include "access/ui/frmchannel.h"

#include "access/designatedchannel.h"
#include "access/ui/frmpass.h"
#include "desktop/desktop.h"
#include "desktop/ui/buttonfit.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "shell/addedtexts.h"
#include "shell/stringcatalogue.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// "00" to "99", then "100" to "130".
QStringList ChannelList()
{
    QStringList channels;
    // Padding fills up to two digits and never cuts: 7 gives "07", 100 stays "100", for 131
    // entries in all.
    for (int channel = 0; channel <= 130; ++channel)
        channels << QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
    return channels;
}

} // namespace

frmChannel::frmChannel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChannel"));
    setModal(true);
    // load() dereferences the controls made here, so the two calls cannot be swapped.
    createControls();
    load();
}

QPushButton *frmChannel::Command1(int index) const
{
    // Valid indexes are 0 to 2; a caller must be ready for null with any other.
    return index >= 0 && index < 3 ? m_command1[index] : nullptr;
}

void frmChannel::createControls()
{
    setFixedSize(Twips(5280), Twips(2520));
    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(TwipsRect(120, 60, 5040, 1560));
    m_label1 = new QLabel(m_frame1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(TwipsRect(240, 375, 1560, 255));
    m_combo1 = new QComboBox(m_frame1);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    // Measured from the frame's corner: the field ends at 1860 + 2880 = 4740, within the frame's
    // width of 5040.
    m_combo1->setGeometry(TwipsRect(1860, 330, 2880, 315));
    m_combo1->setEditable(true);
    // What the user types is the value to save, not a new entry of the list.
    m_combo1->setInsertPolicy(QComboBox::NoInsert);
    // The first item added becomes the current one, so the field reads "00" until load() puts the
    // stored channel in.
    m_combo1->addItems(ChannelList());
    m_label2 = new QLabel(m_frame1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(TwipsRect(240, 930, 4560, 435));
    m_label2->setWordWrap(true);
    createButtons();
}

void frmChannel::createButtons()
{
    const int lefts[3] = { 240, 2040, 3720 };
    for (int index = 0; index < 3; ++index) {
        m_command1[index] = new QPushButton(this);
        // The suffix is the array index, giving "Command1_0" to "Command1_2"; code that finds
        // buttons by object name depends on it.
        m_command1[index]->setObjectName(QStringLiteral("Command1_%1").arg(index));
        m_command1[index]->setGeometry(TwipsRect(lefts[index], 1800, 1335, 375));
        // Enter in the channel field must not open the password change.
        m_command1[index]->setAutoDefault(false);
    }
    // Index 0 changes the password, 1 saves and 2 closes without saving. The captions in load()
    // follow the same order and must move with these connections.
    connect(m_command1[0], &QPushButton::clicked, this, &frmChannel::modifyPasswordClicked);
    connect(m_command1[1], &QPushButton::clicked, this, &frmChannel::saveClicked);
    connect(m_command1[2], &QPushButton::clicked, this, &QDialog::reject);
}

void frmChannel::load()
{
    // Comes before the button fitting at the end, which needs the final font as well as the
    // caption.
    FontPass(this, FontSkipList::frmChannel());
    // Only the edit text is set, so a stored value missing from the list still appears as it was
    // saved.
    m_combo1->setEditText(ReadDesignatedChannel());
    setWindowTitle(CatalogueText(431));
    m_label1->setText(CatalogueText(433));
    m_label2->setText(CatalogueText(432));
    m_command1[0]->setText(CatalogueText(239));
    m_command1[1]->setText(CatalogueText(155));
    m_command1[2]->setText(CatalogueText(126));
    // Runs after all three captions are set, since each button is fitted to the text it then
    // carries.
    for (QPushButton *button : m_command1)
        FitButtonToCaption(button);
}

void frmChannel::modifyPasswordClicked()
{
    // The dialog lives on the stack and is destroyed when this handler returns, after exec() has
    // blocked until it closes.
    frmpass form(this);
    form.exec();
}

void frmChannel::saveClicked()
{
    // Picked and typed channels take the same path, as currentText() returns the edit field's
    // content. The dialog stays open after either outcome, so the user can try again.
    const ChannelSaveResult saved = SaveDesignatedChannel(m_combo1->currentText());
    const QString message = saved.code == ChannelSaveResult::Ok
        ? QStringLiteral("Save OK!")
        : AddedTextFor(AddedText::ChannelNotSaved);
    desktop().messageBox(message, Desktop::Information, QString());
}

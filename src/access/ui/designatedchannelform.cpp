/*
 * Lets the user pick or type the designated channel and save it to both the settings and the
 * shared LoginState. The constructor first builds the controls and then has load() fill in the
 * fonts, stored channel and captions, since load() works on controls that must already exist.
 * Saving goes through SaveDesignatedChannel and reports the outcome in a message box, leaving the
 * form open. The password change runs as a nested modal dialog on top of this one.
 */
#include "access/ui/designatedchannelform.h"

#include "access/accesssettings.h"
#include "access/designatedchannel.h"
#include "access/ui/passwordform.h"
#include "desktop/desktop.h"
#include "desktop/ui/accessiblenames.h"
#include "desktop/ui/buttonfit.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Positions handed to the text catalogue in load().
constexpr int kCaptionOffset = 431;
constexpr int kChannelLabelOffset = 433;
constexpr int kNoteOffset = 432;
constexpr int kModifyPasswordOffset = 239;
constexpr int kSaveOffset = 155;
constexpr int kReturnOffset = 126;

// "00" to "99", then "100" to "130".
QStringList ChannelList()
{
    QStringList channels;
    // Numbers are padded to at least two digits: 7 gives "07", while 100 is already wider and
    // stays "100". The list has 131 entries.
    for (int channel = 0; channel <= 130; ++channel)
        channels << QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
    return channels;
}

} // namespace

DesignatedChannelForm::DesignatedChannelForm(
    const ClientContext &context, LoginState &login, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_login(login)
{
    setObjectName(QStringLiteral("designatedChannelForm"));
    setModal(true);
    createControls();
    load();
}

void DesignatedChannelForm::createControls()
{
    setFixedSize(Twips(5280), Twips(2520));
    m_channelFrame = new QGroupBox(this);
    m_channelFrame->setObjectName(QStringLiteral("channelFrame"));
    m_channelFrame->setGeometry(TwipsRect(120, 60, 5040, 1560));
    m_channelLabel = new QLabel(m_channelFrame);
    m_channelLabel->setObjectName(QStringLiteral("channelLabel"));
    m_channelLabel->setGeometry(TwipsRect(240, 375, 1560, 255));
    m_channelField = new QComboBox(m_channelFrame);
    m_channelField->setObjectName(QStringLiteral("channelField"));
    m_channelField->setGeometry(TwipsRect(1860, 330, 2880, 315));
    m_channelField->setEditable(true);
    // What the user types is the value to save, not a new entry of the list.
    m_channelField->setInsertPolicy(QComboBox::NoInsert);
    m_channelField->addItems(ChannelList());
    m_noteLabel = new QLabel(m_channelFrame);
    m_noteLabel->setObjectName(QStringLiteral("noteLabel"));
    m_noteLabel->setGeometry(TwipsRect(240, 930, 4560, 435));
    m_noteLabel->setWordWrap(true);
    createButtons();
}

void DesignatedChannelForm::createButtons()
{
    // The order of names and positions must match the indexes used in the connections below, in
    // load() and in the header's button accessors.
    const char *const kButtonNames[3] = { "modifyPasswordButton", "saveButton", "returnButton" };
    const int lefts[3] = { 240, 2040, 3720 };
    for (int index = 0; index < 3; ++index) {
        m_buttons[index] = new QPushButton(this);
        m_buttons[index]->setObjectName(QLatin1String(kButtonNames[index]));
        m_buttons[index]->setGeometry(TwipsRect(lefts[index], 1800, 1335, 375));
        // Enter in the channel field must not open the password change.
        m_buttons[index]->setAutoDefault(false);
    }
    connect(
        m_buttons[0], &QPushButton::clicked, this, &DesignatedChannelForm::modifyPasswordClicked);
    connect(m_buttons[1], &QPushButton::clicked, this, &DesignatedChannelForm::saveClicked);
    // Return closes the form without saving the field; a channel saved earlier stays in force.
    connect(m_buttons[2], &QPushButton::clicked, this, &QDialog::reject);
}

void DesignatedChannelForm::load()
{
    FontPass(this, fontPassExceptions());
    // Filling the list leaves its first entry, "00", selected, so the stored text has to replace
    // it even when it is empty. Otherwise a form opened with no channel stored would show "00" and
    // save it on the next click. The stored text need not be one of the list's entries.
    m_channelField->setEditText(ReadDesignatedChannel(AccessSettings(m_context.settings)));
    setWindowTitle(m_context.texts.catalogue(kCaptionOffset));
    m_channelLabel->setText(m_context.texts.catalogue(kChannelLabelOffset));
    NameFieldsByLabels({ { m_channelLabel, m_channelField } });
    m_noteLabel->setText(m_context.texts.catalogue(kNoteOffset));
    m_buttons[0]->setText(m_context.texts.catalogue(kModifyPasswordOffset));
    m_buttons[1]->setText(m_context.texts.catalogue(kSaveOffset));
    m_buttons[2]->setText(m_context.texts.catalogue(kReturnOffset));
    // The captions must be in place before the buttons are fitted to them.
    for (QPushButton *button : m_buttons)
        FitButtonToCaption(button);
}

void DesignatedChannelForm::modifyPasswordClicked()
{
    // A channel typed but not yet saved stays in the field while the password form is open.
    PasswordForm form(m_context, this);
    form.exec();
}

void DesignatedChannelForm::saveClicked()
{
    // The field's text is not checked against the list or padded, so a typed "7" is saved as "7"
    // and not as "07". The login state takes the new channel even when the message reports a
    // failed write.
    const ChannelSaveResult saved = SaveDesignatedChannel(
        AccessSettings(m_context.settings), m_login, m_channelField->currentText());
    const QString message = saved.code == ChannelSaveResult::Ok
        ? QStringLiteral("Save OK!")
        : m_context.texts.added(AddedText::ChannelNotSaved);
    m_context.desktop.messageBox(message, Desktop::Information, QString());
}

QStringList DesignatedChannelForm::fontPassExceptions()
{
    return {};
}

/*
 * Shows the playback, language and index settings and stores them on Save. The constructor builds
 * the controls without most of their texts, connects them, then load() fills in texts and current
 * values. Save writes the player choice both to the settings and to the PlayerChoice shared with
 * the caller, so the running program sees it at once, while a new language waits for a restart.
 * The designated-channel button just emits a signal, which leaves the login to the receiver.
 */
#include "shell/ui/settingsform.h"

#include "audio/g726codec.h"
#include "audio/playbacksettings.h"
#include "audio/recordplayback.h"
#include "core/languagesetting.h"
#include "core/trimspaces.h"
#include "desktop/desktop.h"
#include "desktop/ui/accessiblenames.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/placecontrol.h"
#include "desktop/ui/twips.h"
#include "index/ui/indexsettingsbox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These offsets pick texts from the catalogue through texts.catalogue().
constexpr int kCaptionOffset = 107;
constexpr int kLanguageLabelOffset = 364;
constexpr int kSaveOffset = 155;
constexpr int kReturnOffset = 156;
constexpr int kDesignatedChannelOffset = 431;
constexpr int kOwnPlayerOffset = 437;
constexpr int kSystemPlayerOffset = 438;
constexpr int kOtherPlayerOffset = 439;
constexpr int kTestingOffset = 440;
constexpr int kRestartOffset = 363;
// save() stores the chosen text itself, so these entries are setting values and not captions to
// translate.
const QStringList kLanguages = { QStringLiteral("Auto"), QStringLiteral("Chinese(Simplified)"),
    QStringLiteral("Chinese(Traditional)"), QStringLiteral("English") };
// This is both the stored player type and the position of the third item in playerChoice. The
// order of the items added in load() must keep to it.
constexpr int kOtherPlayer = 2;

}

SettingsForm::SettingsForm(const ClientContext &context, PlayerChoice &player, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_player(player)
{
    setObjectName(QStringLiteral("settingsForm"));
    setModal(true);
    // The order matters: connecting and loading both use the control pointers, which are null
    // until buildControls() has run.
    buildControls();
    connectControls();
    load();
}

void SettingsForm::buildControls()
{
    setFixedSize(Twips(5415), Twips(5640));
    buildPlayerFrame();
    buildLanguageFrame();
    channelFrame = Place(
        new QGroupBox(this), QStringLiteral("channelFrame"), TwipsRect(120, 3000, 5175, 735));
    designatedChannelButton = Place(new QPushButton(channelFrame),
        QStringLiteral("designatedChannelButton"), TwipsRect(240, 270, 4695, 375));
    indexSettings = Place(new IndexSettingsBox(m_context, this), QStringLiteral("indexSettings"),
        TwipsRect(120, 3840, 5175, 1095));
    const int lefts[2] = { 1920, 3720 };
    for (int index = 0; index < 2; ++index)
        dialogButtons[index] = Place(new QPushButton(this),
            QStringLiteral("dialogButton%1").arg(index), TwipsRect(lefts[index], 5040, 1575, 450));
}

void SettingsForm::buildPlayerFrame()
{
    playerFrame = Place(
        new QGroupBox(this), QStringLiteral("playerFrame"), TwipsRect(120, 120, 5175, 1935));
    playerChoice = Place(
        new QComboBox(playerFrame), QStringLiteral("playerChoice"), TwipsRect(240, 300, 3000, 330));
    // The test button is built first but takes slot 1, and the browse button takes slot 0.
    // playerButtonClicked() and load() tell them apart by these slots.
    playerButtons[1] = Place(new QPushButton(playerFrame), QStringLiteral("testPlayerButton"),
        TwipsRect(3360, 285, 1575, 360));
    otherPlayerField = Place(new QLineEdit(playerFrame), QStringLiteral("otherPlayerField"),
        TwipsRect(240, 780, 4095, 330));
    playerButtons[0] = Place(new QPushButton(QStringLiteral("..."), playerFrame),
        QStringLiteral("browsePlayerButton"), TwipsRect(4440, 780, 495, 330));
    packingLabel = Place(new QLabel(m_context.texts.added(AddedText::PackingLabel), playerFrame),
        QStringLiteral("packingLabel"), TwipsRect(240, 1320, 1800, 255));
    packingChoice = Place(new QComboBox(playerFrame), QStringLiteral("packingChoice"),
        TwipsRect(2040, 1275, 2895, 330));
    // Each item carries its packing value as data. Loading and saving go by that data, so the
    // texts and their order can change without altering what is stored.
    packingChoice->addItem(
        m_context.texts.added(AddedText::PackingRfc3551), int(G726Packing::Rfc3551));
    packingChoice->addItem(m_context.texts.added(AddedText::PackingAal2), int(G726Packing::Aal2));
}

void SettingsForm::buildLanguageFrame()
{
    languageFrame = Place(
        new QGroupBox(this), QStringLiteral("languageFrame"), TwipsRect(120, 2160, 5175, 735));
    languageLabel = Place(
        new QLabel(languageFrame), QStringLiteral("languageLabel"), TwipsRect(240, 330, 1935, 255));
    languageChoice = Place(new QComboBox(languageFrame), QStringLiteral("languageChoice"),
        TwipsRect(2280, 285, 2655, 330));
    // Typed text is kept: whatever the list holds is stored on Save.
    languageChoice->setEditable(true);
    languageChoice->addItems(kLanguages);
}

void SettingsForm::connectControls()
{
    // activated comes from the user's choice and not from setCurrentIndex(), so load() has to set
    // the state of the two buttons itself.
    connect(playerChoice, &QComboBox::activated, this, &SettingsForm::playerChosen);
    // Both arrays hold two buttons, so one loop serves them. The index is captured by value
    // because the loop variable is gone by the time a button is clicked.
    for (int index = 0; index < 2; ++index) {
        connect(dialogButtons[index], &QPushButton::clicked, this,
            [this, index] { dialogButtonClicked(index); });
        connect(playerButtons[index], &QPushButton::clicked, this,
            [this, index] { playerButtonClicked(index); });
    }
    connect(designatedChannelButton, &QPushButton::clicked, this,
        &SettingsForm::requestDesignatedChannel);
}

void SettingsForm::load()
{
    FontPass(this, fontPassExceptions());
    setWindowTitle(m_context.texts.catalogue(kCaptionOffset));
    languageLabel->setText(m_context.texts.catalogue(kLanguageLabelOffset));
    dialogButtons[0]->setText(m_context.texts.catalogue(kSaveOffset));
    dialogButtons[1]->setText(m_context.texts.catalogue(kReturnOffset));
    designatedChannelButton->setText(m_context.texts.catalogue(kDesignatedChannelOffset));
    channelFrame->setTitle(m_context.texts.catalogue(kDesignatedChannelOffset));
    languageChoice->setCurrentText(m_context.languageSetting);
    const qint32 playerType = m_player.type;
    playerButtons[0]->setEnabled(playerType == kOtherPlayer);
    playerButtons[1]->setEnabled(playerType == kOtherPlayer);
    playerChoice->clear();
    playerChoice->addItems({ m_context.texts.catalogue(kOwnPlayerOffset),
        m_context.texts.catalogue(kSystemPlayerOffset),
        m_context.texts.catalogue(kOtherPlayerOffset) });
    // A type outside 0 to 2 selects nothing: type 1 shows item 1, but type 5 gives -1. save() then
    // leaves the type as it was, so an unknown value survives a Save.
    playerChoice->setCurrentIndex(playerType >= 0 && playerType <= kOtherPlayer ? playerType : -1);
    otherPlayerField->setText(m_player.otherPlayerPath);
    playerButtons[1]->setText(m_context.texts.catalogue(kTestingOffset));
    loadPacking();
    // Comes last, when the labels already have their texts.
    nameControls();
}

void SettingsForm::nameControls()
{
    NameFieldsByLabels({ { packingLabel, packingChoice }, { languageLabel, languageChoice },
        { indexSettings->databaseLabel, indexSettings->databaseEdit } });
    // The player's controls have no label in front of them.
    playerChoice->setAccessibleName(m_context.texts.added(AddedText::PlayerChoiceName));
    otherPlayerField->setAccessibleName(m_context.texts.added(AddedText::OtherPlayerName));
    playerButtons[0]->setAccessibleName(m_context.texts.added(AddedText::BrowsePlayerName));
    // The button shows only three dots, so its accessible name, set just above, also serves as the
    // tooltip.
    playerButtons[0]->setToolTip(playerButtons[0]->accessibleName());
}

void SettingsForm::loadPacking()
{
    // The item is looked up by its data, not by its text or position.
    packingChoice->setCurrentIndex(
        packingChoice->findData(int(PlaybackSettings(m_context.settings).packing())));
}

void SettingsForm::playerChosen(int index)
{
    // A negative index means no item, and the buttons keep their state.
    if (index < 0)
        return;
    playerButtons[0]->setEnabled(index == kOtherPlayer);
    playerButtons[1]->setEnabled(index == kOtherPlayer);
}

void SettingsForm::dialogButtonClicked(int index)
{
    // Save leaves the form open. Any other index closes it through reject(), without touching the
    // settings or the shared player choice.
    if (index == 0)
        save();
    else
        reject();
}

void SettingsForm::save()
{
    // The last choice saved is the one stored, even when it returns to the running language;
    // the restart message is due only while the choice differs from the running language.
    const QString language = languageChoice->currentText();
    const LanguageSetting storedLanguage(m_context.settings);
    // The stored value is compared here and the running one below. With English running, saving
    // "Auto" writes it and shows the message; going back to English and saving again writes once
    // more, but shows no message.
    if (language != storedLanguage.read(m_context.languageSetting))
        storedLanguage.write(language);
    if (language != m_context.languageSetting)
        m_context.desktop.messageBox(
            m_context.texts.catalogue(kRestartOffset), Desktop::NoIcon, QString(), Desktop::OkOnly);
    // Without a selected item the index is -1, which must not replace the type read at start-up.
    if (playerChoice->currentIndex() >= 0)
        m_player.type = playerChoice->currentIndex();
    const PlaybackSettings settings(m_context.settings);
    settings.setPlayerType(m_player.type);
    // The trimmed path goes to the shared choice first and from there to the settings, so both
    // hold the same text.
    m_player.otherPlayerPath = TrimSpaces(otherPlayerField->text());
    settings.setOtherPlayer(m_player.otherPlayerPath);
    settings.setPacking(G726Packing(packingChoice->currentData().toInt()));
    indexSettings->save();
}

void SettingsForm::requestDesignatedChannel()
{
    emit designatedChannelRequested();
}

void SettingsForm::playerButtonClicked(int index)
{
    if (index == 0)
        browsePlayer();
    else
        testPlayer();
}

void SettingsForm::browsePlayer()
{
    const QString file
        = m_context.desktop.pickOpenFile(QStringLiteral("Player FileName"), QString(), QString());
    // An empty result leaves the path already in the field alone.
    if (!file.isEmpty())
        otherPlayerField->setText(file);
}

void SettingsForm::testPlayer()
{
    // The path is taken from the field and not from the saved choice, so a player can be tried
    // before Save. A field of nothing but spaces starts nothing.
    const QString program = TrimSpaces(otherPlayerField->text());
    if (program.isEmpty())
        return;
    // The playback WAV itself: names differing in case are different files here.
    m_context.desktop.startProgram(program,
        { QStringLiteral("/play"),
            m_context.settings.programFolder() + RecordPlayback::kPlaybackWavName });
}

QStringList SettingsForm::fontPassExceptions()
{
    return {}; // the file picker is the desktop's, not a control of the form
}

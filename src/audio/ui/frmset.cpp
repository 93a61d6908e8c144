/*
 * Builds the settings form and moves its values between the controls, the running state in
 * appState() and the stored settings. The constructor creates the controls, connects them and then
 * fills them in Form_Load(), an order that matters because each step uses the pointers set by the
 * first. Edits stay in the controls until save() writes them out. The language is the exception to
 * the shared state: it is stored, but appState() keeps the running one, and a message appears
 * while the two differ.
 */
#include "audio/ui/frmset.h"

#include "audio/g726codec.h"
#include "audio/playbacksettings.h"
#include "audio/recordplayback.h"
#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/placecontrol.h"
#include "desktop/ui/twips.h"
#include "shell/addedtexts.h"
#include "shell/appstate.h"
#include "shell/languagesetting.h"
#include "shell/stringcatalogue.h"
#include "shell/trimspaces.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The chosen text itself is stored as the setting, so changing a spelling here changes the stored
// value.
const QStringList kLanguages = { QStringLiteral("Auto"), QStringLiteral("Chinese(Simplified)"),
    QStringLiteral("Chinese(Traditional)"), QStringLiteral("English") };
// The same number as PlayerChoice::OtherPlayer and the position of the third entry in ComboPaly;
// all three must agree.
constexpr int kOtherPlayer = 2;

}

frmSet::frmSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSet"));
    setModal(true);
    buildControls();
    connectControls();
    Form_Load();
}

void frmSet::buildControls()
{
    setFixedSize(Twips(5415), Twips(4500));
    buildPlayerFrame();
    buildLanguageFrame();
    Frame2 = Place(new QGroupBox(this), QStringLiteral("Frame2"), TwipsRect(120, 3000, 5175, 735));
    // Placed relative to its parent Frame2, as are the controls inside the other frames.
    Command2 = Place(
        new QPushButton(Frame2), QStringLiteral("Command2"), TwipsRect(240, 270, 4695, 375));
    const int lefts[2] = { 1920, 3720 };
    for (int index = 0; index < 2; ++index)
        Command1[index] = Place(new QPushButton(this), QStringLiteral("Command1_%1").arg(index),
            TwipsRect(lefts[index], 3900, 1575, 450));
}

void frmSet::buildPlayerFrame()
{
    Frame3 = Place(new QGroupBox(this), QStringLiteral("Frame3"), TwipsRect(120, 120, 5175, 1935));
    ComboPaly
        = Place(new QComboBox(Frame3), QStringLiteral("ComboPaly"), TwipsRect(240, 300, 3000, 330));
    // Command3[1] tries out the player and Command3[0] below browses for one; Command3_Click()
    // tells them apart by this index.
    Command3[1] = Place(
        new QPushButton(Frame3), QStringLiteral("Command3_1"), TwipsRect(3360, 285, 1575, 360));
    TextPaly
        = Place(new QLineEdit(Frame3), QStringLiteral("TextPaly"), TwipsRect(240, 780, 4095, 330));
    Command3[0] = Place(new QPushButton(QStringLiteral("..."), Frame3),
        QStringLiteral("Command3_0"), TwipsRect(4440, 780, 495, 330));
    LabelPacking = Place(new QLabel(AddedTextFor(AddedText::PackingLabel), Frame3),
        QStringLiteral("LabelPacking"), TwipsRect(240, 1320, 1800, 255));
    ComboPacking = Place(
        new QComboBox(Frame3), QStringLiteral("ComboPacking"), TwipsRect(2040, 1275, 2895, 330));
    // Each entry carries its G726Packing value as data, so loading and saving do not depend on the
    // order of the list.
    ComboPacking->addItem(AddedTextFor(AddedText::PackingRfc3551), int(G726Packing::Rfc3551));
    ComboPacking->addItem(AddedTextFor(AddedText::PackingAal2), int(G726Packing::Aal2));
}

void frmSet::buildLanguageFrame()
{
    Frame1 = Place(new QGroupBox(this), QStringLiteral("Frame1"), TwipsRect(120, 2160, 5175, 735));
    Label9 = Place(new QLabel(Frame1), QStringLiteral("Label9"), TwipsRect(240, 330, 1935, 255));
    Combo3
        = Place(new QComboBox(Frame1), QStringLiteral("Combo3"), TwipsRect(2280, 285, 2655, 330));
    // Typed text is kept: whatever the list holds is stored on Save.
    Combo3->setEditable(true);
    Combo3->addItems(kLanguages);
}

void frmSet::connectControls()
{
    // activated fires only when the user picks an entry, not when code sets the index, so
    // Form_Load() has to set the buttons' state itself.
    connect(ComboPaly, &QComboBox::activated, this, &frmSet::ComboPaly_Click);
    for (int index = 0; index < 2; ++index) {
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(
            Command1[index], &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
        connect(
            Command3[index], &QPushButton::clicked, this, [this, index] { Command3_Click(index); });
    }
    connect(Command2, &QPushButton::clicked, this, &frmSet::Command2_Click);
}

void frmSet::Form_Load()
{
    FontPass(this, FontSkipList::frmSet());
    setWindowTitle(CatalogueText(107));
    Label9->setText(CatalogueText(364));
    Command1[0]->setText(CatalogueText(155));
    Command1[1]->setText(CatalogueText(156));
    Command2->setText(CatalogueText(431));
    Frame2->setTitle(CatalogueText(431));
    // The box is editable, so a stored language that is not in the list is still shown as text.
    Combo3->setCurrentText(appState().languageSetting);
    const qint32 playerType = appState().playerType;
    Command3[0]->setEnabled(playerType == kOtherPlayer);
    Command3[1]->setEnabled(playerType == kOtherPlayer);
    // Cleared first, so that loading again would not double the entries.
    ComboPaly->clear();
    ComboPaly->addItems({ CatalogueText(437), CatalogueText(438), CatalogueText(439) });
    // The index is the player type itself; a number outside 0 to 2, such as 7, selects nothing,
    // and save() then keeps that number.
    ComboPaly->setCurrentIndex(playerType >= 0 && playerType <= kOtherPlayer ? playerType : -1);
    TextPaly->setText(appState().otherPlayerPath);
    Command3[1]->setText(CatalogueText(440));
    loadPacking();
}

void frmSet::loadPacking()
{
    // findData looks for the stored packing among the entries' data and gives -1, no selection,
    // when none matches.
    ComboPacking->setCurrentIndex(ComboPacking->findData(int(PlaybackSettings().packing())));
}

void frmSet::ComboPaly_Click(int index)
{
    if (index < 0)
        return;
    // Browsing and testing make sense only for another player, so both buttons follow the choice
    // at once, before anything is saved.
    Command3[0]->setEnabled(index == kOtherPlayer);
    Command3[1]->setEnabled(index == kOtherPlayer);
}

void frmSet::Command1_Click(int index)
{
    // Saving leaves the form open; the other button closes it without writing anything.
    if (index == 0)
        save();
    else
        reject();
}

void frmSet::save()
{
    // The last choice saved is the one stored, even when it returns to the running language;
    // the restart message is due only while the choice differs from the running language.
    const QString language = Combo3->currentText();
    const LanguageSetting storedLanguage;
    // Compared with the stored value, not the running one. Running "English" with "Auto" stored,
    // picking "English" writes it back and shows no message; keeping "Auto" writes nothing but
    // shows the message again.
    if (language != storedLanguage.read(appState().languageSetting))
        storedLanguage.write(language);
    if (language != appState().languageSetting)
        desktop().messageBox(CatalogueText(363), Desktop::NoIcon, QString(), Desktop::OkOnly);
    // With no entry selected the index is -1, and the type already in appState() is kept and
    // stored again.
    if (ComboPaly->currentIndex() >= 0)
        appState().playerType = ComboPaly->currentIndex();
    const PlaybackSettings settings;
    settings.setPlayerType(appState().playerType);
    // Trimmed once and then used for both the running state and the store, so the two hold the
    // same path.
    appState().otherPlayerPath = TrimSpaces(TextPaly->text());
    settings.setOtherPlayer(appState().otherPlayerPath);
    settings.setPacking(G726Packing(ComboPacking->currentData().toInt()));
}

void frmSet::Command2_Click()
{
    // The form only announces the request; it neither saves nor closes here.
    emit designatedChannelRequested();
}

void frmSet::Command3_Click(int index)
{
    if (index == 0)
        browsePlayer();
    else
        testPlayer();
}

void frmSet::browsePlayer()
{
    const QString file
        = desktop().pickOpenFile(QStringLiteral("Player FileName"), QString(), QString());
    // An empty answer leaves the path in the box as it was; a picked file is stored only by
    // save().
    if (!file.isEmpty())
        TextPaly->setText(file);
}

void frmSet::testPlayer()
{
    // Uses the text now in the box, so a player can be tried before it is saved.
    const QString program = TrimSpaces(TextPaly->text());
    if (program.isEmpty())
        return;
    // The playback WAV itself: names differing in case are different files here.
    desktop().startProgram(program,
        { QStringLiteral("/play"), appState().appFolder + RecordPlayback::kPlaybackWavName });
}

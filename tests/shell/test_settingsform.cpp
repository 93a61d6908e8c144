/*
 * Checks the settings form from both ends: what it shows for the values it is given, and what each
 * of its buttons writes or leaves alone. The form reads its player from a shared PlayerChoice and
 * its language from the context, and on saving writes to that PlayerChoice and to RECini.ini in
 * the program folder, which the tests read back through a settings store of their own. Init gives
 * every test a new folder, a new fake desktop and fresh state, so the mere existence of RECini.ini
 * tells whether something was stored.
 */
#include "access/ui/loginform.h"
#include "audio/g726codec.h"
#include "audio/playbacksettings.h"
#include "audio/playerchoice.h"
#include "audio/recordingdecode.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "index/ui/indexsettingsbox.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/settingsform.h"

#include "../access/modaldriver.h"
#include "../support/testcontext.h"
#include "desktop/ui/fontpass.h"
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

#include <memory>

class TestSettingsForm : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void init();
    void cleanup();
    void load_data();
    void load();
    void captions();
    void playerChoiceEnablesButtons();
    void saveWritesThePlayerSettings();
    void saveWritesLanguageOnlyWhenChanged();
    void returnStoresNothing();
    void browse();
    void testButton_data();
    void testButton();
    void designatedChannelOpensLogin();
    void controlsAreNamedForScreenReaders_data();
    void controlsAreNamedForScreenReaders();

private:
    QString m_folder; // the program folder, ending in "/"
    SettingsStore settings() const { return SettingsStore(m_folder); }
    QString Ini(const QString &section, const QString &key) const
    {
        return settings().readIniText(section, key, QStringLiteral("<none>"), 255);
    }
    ClientContext context(LanguageBlock language = kEnglishBase)
    {
        ClientContext context = TestContext(m_desktop, m_folder, language);
        // The language setting travels apart from the language of the texts: a form can show
        // English while the setting says Auto.
        context.languageSetting = m_languageSetting;
        return context;
    }
    // Must be set before context() is called, since the value is copied into each context made.
    QString m_languageSetting; // as start-up read it
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeDesktop m_desktop;
};

void TestSettingsForm::init()
{
    QStandardPaths::setTestModeEnabled(true); // the main window reads the user's settings
    // A new folder for each test; the assignment deletes the one before, together with any
    // RECini.ini in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_login = LoginState();
    m_player = PlayerChoice();
    m_folder = m_dir->path() + QLatin1Char('/');
    m_languageSetting = QStringLiteral("Auto");
    // A whole new fake, so that neither recorded calls nor queued file picks reach the next test.
    m_desktop = FakeDesktop();
}

void TestSettingsForm::cleanup()
{
    // The handlers given to WhenModalOpens refer to local variables of their test. One still
    // waiting after a failed test would write to variables that are gone.
    StopPendingDrivers();
    m_login = LoginState();
    m_player = PlayerChoice();
}

void TestSettingsForm::load_data()
{
    QTest::addColumn<int>("playerType");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("packing"); // RECini.ini Decode/Packing, "" for none
    QTest::addColumn<int>("choice"); // playerChoice's item, -1 for none
    QTest::addColumn<QString>("packingShown");
    QTest::newRow("embedded player") << 0 << "Auto"
                                     << "" << 0 << "RFC 3551";
    QTest::newRow("system's default") << 1 << "English"
                                      << "AAL2" << 1 << "AAL2";
    // Packing is written in small letters here and shown as AAL2, so its case does not matter when
    // read.
    QTest::newRow("other player") << 2 << "Chinese(Traditional)"
                                  << "aal2" << 2 << "AAL2";
    // Values no list offers: type 7 selects no player, yet the unknown language is still shown as
    // it stands.
    QTest::newRow("edited to 7") << 7 << "Klingon"
                                 << "RFC3551" << -1 << "RFC 3551";
}

void TestSettingsForm::load()
{
    QFETCH(int, playerType);
    QFETCH(QString, language);
    QFETCH(QString, packing);
    QFETCH(int, choice);
    QFETCH(QString, packingShown);
    // The form takes these values when it is built, so they have to be in place before that.
    m_player.type = playerType;
    m_languageSetting = language;
    m_player.otherPlayerPath = QStringLiteral("/opt/other player/play");
    if (!packing.isEmpty())
        settings().writeIniText("Decode", "Packing", packing);

    SettingsForm form(context(), m_player);
    QCOMPARE(form.playerChoice->count(), 3);
    QCOMPARE(form.playerChoice->itemText(2), CatalogueTextIn(kEnglishBase, 439));
    QCOMPARE(form.playerChoice->currentIndex(), choice);
    // The items' texts follow one another in the catalogue: item 0 is 437, item 1 is 438 and item
    // 2 is 439.
    QCOMPARE(form.playerChoice->currentText(),
        choice < 0 ? QString() : CatalogueTextIn(kEnglishBase, 437 + choice));
    // Browsing and testing make sense for the other player alone, so type 2 enables both buttons
    // and an odd type such as 7 leaves them off.
    QCOMPARE(form.playerButtons[0]->isEnabled(), playerType == 2);
    QCOMPARE(form.playerButtons[1]->isEnabled(), playerType == 2);
    QCOMPARE(form.languageChoice->currentText(), language);
    QCOMPARE(form.otherPlayerField->text(), QStringLiteral("/opt/other player/play"));
    QCOMPARE(form.packingChoice->currentText(), packingShown);
    // Opening the form must not create the file; it may exist only in the rows where the test
    // itself wrote a packing.
    QVERIFY(!QFile::exists(m_folder + "RECini.ini") || !packing.isEmpty());
}

void TestSettingsForm::captions()
{
    SettingsForm form(context(kSimplifiedChineseBase), m_player);
    QCOMPARE(form.objectName(), QStringLiteral("settingsForm"));
    QCOMPARE(form.windowTitle(), CatalogueTextIn(kSimplifiedChineseBase, 107));
    QCOMPARE(form.languageLabel->text(), CatalogueTextIn(kSimplifiedChineseBase, 364));
    QCOMPARE(form.dialogButtons[0]->text(), CatalogueTextIn(kSimplifiedChineseBase, 155));
    QCOMPARE(form.dialogButtons[1]->text(), CatalogueTextIn(kSimplifiedChineseBase, 156));
    QCOMPARE(form.designatedChannelButton->text(), CatalogueTextIn(kSimplifiedChineseBase, 431));
    QCOMPARE(form.channelFrame->title(), CatalogueTextIn(kSimplifiedChineseBase, 431));
    QCOMPARE(form.playerButtons[1]->text(), CatalogueTextIn(kSimplifiedChineseBase, 440));
    // The browse button's dots are the same in every language and do not come from the catalogue.
    QCOMPARE(form.playerButtons[0]->text(), QStringLiteral("..."));
    QCOMPARE(form.languageFrame->title(), QString());
    QCOMPARE(form.playerFrame->title(), QString());
    QCOMPARE(form.playerChoice->itemText(0), CatalogueTextIn(kSimplifiedChineseBase, 437));
    const QStringList languages
        = { "Auto", "Chinese(Simplified)", "Chinese(Traditional)", "English" };
    // The language names stay as they are in a Chinese form too: the same texts are stored as the
    // setting.
    for (int i = 0; i < languages.size(); ++i)
        QCOMPARE(form.languageChoice->itemText(i), languages.at(i));
    QCOMPARE(form.dialogButtons[0]->font().family(), kInterfaceFontFamily);
}

void TestSettingsForm::playerChoiceEnablesButtons()
{
    SettingsForm form(context(), m_player);
    // No choice (-1) leaves the buttons as they were.
    const QList<QPair<int, bool>> steps
        = { { 2, true }, { 0, false }, { 2, true }, { -1, true }, { 1, false }, { -1, false } };
    // The list meets -1 once with the buttons on, after 2, and once with them off, after 1, so it
    // proves that the state is kept and not set to a fixed value.
    for (const auto &[index, enabled] : steps) {
        form.playerChoice->setCurrentIndex(index);
        // Called by hand because setCurrentIndex does not emit activated; Qt keeps that signal for
        // choices made by the user.
        form.playerChosen(index);
        QCOMPARE(form.playerButtons[0]->isEnabled(), enabled);
        QCOMPARE(form.playerButtons[1]->isEnabled(), enabled);
    }
    // The user's choice in the list arrives as the combo box's activation.
    form.playerChoice->setCurrentIndex(2);
    emit form.playerChoice->activated(2);
    QVERIFY(form.playerButtons[0]->isEnabled());
}

void TestSettingsForm::saveWritesThePlayerSettings()
{
    m_player.type = 2;
    SettingsForm form(context(), m_player);
    form.show();
    form.playerChoice->setCurrentIndex(1);
    // The blanks at both ends must go, while the one inside the path must stay.
    form.otherPlayerField->setText(QStringLiteral("  /usr/bin/other player  "));
    form.packingChoice->setCurrentIndex(1);
    form.dialogButtons[0]->click();

    QCOMPARE(m_player.type, 1);
    QCOMPARE(m_player.otherPlayerPath, QStringLiteral("/usr/bin/other player"));
    // The section names are matched as spelt here, odd spelling included, since that is how they
    // stand in the file.
    QCOMPARE(Ini("Mp_palyFileType", "Value"), QStringLiteral("1"));
    QCOMPARE(Ini("Mp_nameStr", "Value"), QStringLiteral("/usr/bin/other player"));
    QCOMPARE(Ini("Decode", "Packing"), QStringLiteral("AAL2"));
    // Read back through the playback side as well, which shows that the text written is one that
    // playback understands.
    QCOMPARE(PlaybackSettings(settings()).packing(), G726Packing::Aal2);
    // The language was not touched, so nothing is written for it and no message appears.
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("<none>"));
    QCOMPARE(m_desktop.countOf("messageBox"), 0);
    // Saving leaves the form open; returning is the other button's work.
    QVERIFY(form.isVisible());

    // No choice keeps the player in use; an empty path is stored empty.
    m_player.type = 7;
    // With no item selected the type in m_player is kept, so the 7 set above is what gets written.
    form.playerChoice->setCurrentIndex(-1);
    form.otherPlayerField->clear();
    form.packingChoice->setCurrentIndex(0);
    form.dialogButtonClicked(0);
    QCOMPARE(Ini("Mp_palyFileType", "Value"), QStringLiteral("7"));
    QCOMPARE(Ini("Mp_nameStr", "Value"), QString());
    QCOMPARE(PlaybackSettings(settings()).packing(), G726Packing::Rfc3551);
}

// The language in force does not change, so every save of another one says so; the last choice
// saved is the one stored, also when it goes back to the language in force.
void TestSettingsForm::saveWritesLanguageOnlyWhenChanged()
{
    // The setting in force is Auto throughout. English saved twice gives two messages, Auto gives
    // none but is stored, and Chinese(Traditional) gives the third.
    SettingsForm form(context(), m_player);
    form.languageChoice->setCurrentText(QStringLiteral("English"));
    form.dialogButtonClicked(0);
    form.dialogButtonClicked(0);
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("English"));
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.first().arguments,
        QStringList({ CatalogueTextIn(kEnglishBase, 363), QString::number(Desktop::NoIcon),
            QString(), QString::number(Desktop::OkOnly) }));

    form.languageChoice->setCurrentText(QStringLiteral("Auto"));
    form.dialogButtonClicked(0);
    // The comparison is with the language in force, not with the English just stored, so going
    // back needs no message.
    QCOMPARE(m_desktop.countOf("messageBox"), 2);
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("Auto"));

    form.languageChoice->setCurrentText(QStringLiteral("Chinese(Traditional)"));
    form.dialogButtonClicked(0);
    QCOMPARE(m_desktop.countOf("messageBox"), 3);
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("Chinese(Traditional)"));
}

void TestSettingsForm::returnStoresNothing()
{
    m_player.type = 0;
    m_player.otherPlayerPath = QStringLiteral("/opt/p");
    SettingsForm form(context(), m_player);
    form.show();
    // Every setting is changed before the return, so a write of any of them would show below.
    form.playerChoice->setCurrentIndex(2);
    form.otherPlayerField->setText(QStringLiteral("/opt/q"));
    form.languageChoice->setCurrentText(QStringLiteral("English"));
    form.packingChoice->setCurrentIndex(1);
    form.dialogButtons[1]->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(m_player.type, 0);
    QCOMPARE(m_player.otherPlayerPath, QStringLiteral("/opt/p"));
    // The folder is new for this test, so the missing file proves that nothing at all was written.
    QVERIFY(!QFile::exists(m_folder + "RECini.ini"));
    QCOMPARE(m_desktop.countOf("messageBox"), 0);
}

void TestSettingsForm::browse()
{
    m_player.type = 2;
    SettingsForm form(context(), m_player);
    form.otherPlayerField->setText(QStringLiteral("/opt/old"));
    // No pick has been queued, so the fake desktop answers as if the user had cancelled, and the
    // old path must stay.
    form.playerButtons[0]->click(); // cancelled
    QCOMPARE(form.otherPlayerField->text(), QStringLiteral("/opt/old"));
    m_desktop.queueFilePick(QStringLiteral("/usr/bin/new player"));
    form.playerButtonClicked(0);
    QCOMPARE(form.otherPlayerField->text(), QStringLiteral("/usr/bin/new player"));
    const QList<FakeDesktop::Call> picks = m_desktop.callsTo("pickOpenFile");
    // The cancelled pick is on record too, and it is the first of the two.
    QCOMPARE(picks.size(), 2);
    QCOMPARE(picks.first().arguments.first(), QStringLiteral("Player FileName"));
    QCOMPARE(picks.first().arguments.at(1), QString());
    // A picked file only fills the field; storing it is left to the save button.
    QVERIFY(!QFile::exists(m_folder + "RECini.ini"));
}

void TestSettingsForm::testButton_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("program"); // "" when nothing is started
    QTest::newRow("unsaved path, blanks around") << "  /opt/a player/run "
                                                 << "/opt/a player/run";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << "";
}

// The program in the box, saved or not, gets "/play" and the playback WAV as two arguments.
void TestSettingsForm::testButton()
{
    QFETCH(QString, text);
    QFETCH(QString, program);
    m_player.type = 2;
    // Differs from each path in the data, so a start of the saved program in place of the one in
    // the box would show.
    m_player.otherPlayerPath = QStringLiteral("/opt/saved");
    SettingsForm form(context(), m_player);
    form.otherPlayerField->setText(text);
    form.playerButtons[1]->click();
    const QList<FakeDesktop::Call> starts = m_desktop.callsTo("startProgram");
    // A path of nothing but blanks counts as empty, and then no program is started, not even the
    // saved one.
    QCOMPARE(starts.size(), program.isEmpty() ? 0 : 1);
    if (!program.isEmpty())
        QCOMPARE(
            starts.first().arguments, QStringList({ program, "/play", m_folder + "Test.wav" }));
}

// The main window answers the button: the login form for the channel, then after the password
// the designated-channel form, without logging in.
void TestSettingsForm::designatedChannelOpensLogin()
{
    // Three modal windows open one inside the other here. Each click returns only when the window
    // it opened has closed, so all three handlers have to be in place before the first click.
    MainWindow window(context(), m_login, m_player);
    bool askedForTheChannel = false;
    QWidget *channelFormOwner = nullptr;
    QWidget *settingsForm = nullptr;
    WhenModalOpens(QStringLiteral("settingsForm"), [&settingsForm](QDialog *settings) {
        settingsForm = settings;
        // Returns after the login form and the channel form are both done with; only then is the
        // settings form rejected.
        static_cast<SettingsForm *>(settings)->designatedChannelButton->click();
        settings->reject();
    });
    WhenModalOpens(QStringLiteral("loginForm"), [&askedForTheChannel](QDialog *dialog) {
        auto *login = static_cast<LoginForm *>(dialog);
        // The same login form serves more than one purpose, so the test checks that it was opened
        // for the channel and not for an admin login.
        askedForTheChannel = login->purpose() == LoginPurpose::DesignatedChannel;
        login->passwordField()->setText("plumb");
        login->okButton()->click();
    });
    WhenModalOpens(QStringLiteral("designatedChannelForm"), [&channelFormOwner](QDialog *channel) {
        // The owner is noted while the form is open, as the pointer to the form itself may not
        // outlive it.
        channelFormOwner = channel->parentWidget();
        channel->reject();
    });
    window.settingsButton->click();
    QVERIFY(askedForTheChannel);
    QVERIFY(settingsForm);
    // The settings form has closed by now, so its address is compared and not used. A channel form
    // that never opened would leave a null owner and fail here.
    QCOMPARE(channelFormOwner, settingsForm);
    // The password opened the channel form but must not count as an admin login, so the button
    // below still offers to log in.
    QVERIFY(!m_login.adminLoggedIn);
    QCOMPARE(window.loginButton->text(), QStringLiteral("Login admin"));
    QVERIFY(m_desktop.callsTo("messageBox").isEmpty());
}

void TestSettingsForm::controlsAreNamedForScreenReaders_data()
{
    QTest::addColumn<int>("language");
    // The player list, the other player's path, its browse button, then the labelled fields:
    // packing, language, index database.
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Simplified Chinese")
        << int(kSimplifiedChineseBase)
        << QStringList { "播放时使用的播放器", "其他播放器程序", "选择其他播放器程序",
               "G.726 数据排列", "界面语言", "数据库" };
    QTest::newRow("Traditional Chinese")
        << int(kTraditionalChineseBase)
        << QStringList { "播放時使用的播放器", "其他播放器程式", "選擇其他播放器程式",
               "G.726 資料排列", "介面語言", "資料庫" };
    QTest::newRow("English") << int(kEnglishBase)
                             << QStringList { "Player for playback", "Other player program",
                                    "Choose the other player program", "G.726 packing",
                                    "Interface Language", "Database" };
}

void TestSettingsForm::controlsAreNamedForScreenReaders()
{
    QFETCH(int, language);
    QFETCH(QStringList, names);
    SettingsForm form(context(LanguageBlock(language)), m_player);
    // The order has to match that of the names in the data, since the two lists are compared place
    // by place.
    const QList<QWidget *> controls
        = { form.playerChoice, form.otherPlayerField, form.playerButtons[0], form.packingChoice,
              form.languageChoice, form.indexSettings->databaseEdit };
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->accessibleName(), names[i]);
    // Labelled fields are reached by the label's mnemonic as well.
    QCOMPARE(form.languageLabel->buddy(), form.languageChoice);
}

QTEST_MAIN(TestSettingsForm)
#include "test_settingsform.moc"

/*
 * Drives the settings form against a FakeDesktop, which records message boxes, file pickers and
 * program starts, and an ini file in a temporary program folder. The form takes its starting
 * values from appState when it is constructed, so a test changes appState first and builds the
 * form after that. Command1[0] saves, Command1[1] leaves without storing, Command3[0] picks a
 * player program and Command3[1] tries it out. Results are read back from appState, the ini file
 * and the recorded desktop calls.
 */
#include "access/ui/accessroutes.h"
#include "audio/g726codec.h"
#include "audio/playbacksettings.h"
#include "audio/recordingdecode.h"
#include "audio/ui/frmset.h"
#include "desktop/fakedesktop.h"
#include "shell/appstate.h"
#include "shell/settingsstore.h"
#include "shell/stringcatalogue.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QString Ini(const QString &section, const QString &key)
{
    return SettingsStore::ReadIniText(section, key, QStringLiteral("<none>"), 255);
}

}

class TestFrmSet : public QObject {
    Q_OBJECT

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

private:
    // Replaced in init, so each test and each data row starts without an ini file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // setDesktop is given the address of this member, so it is emptied by assignment and never
    // replaced by another object.
    FakeDesktop m_desktop;
};

void TestFrmSet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The reset comes before the assignments below, which it would otherwise wipe out.
    resetAppState();
    // The "/" at the end is required: file names such as "RECini.ini" are appended to the folder
    // as they are.
    appState().appFolder = m_dir->path() + QLatin1Char('/');
    appState().languageSetting = QStringLiteral("Auto");
    // A fresh value drops the calls recorded and the picks queued by the test before.
    m_desktop = FakeDesktop();
    setDesktop(&m_desktop);
}

void TestFrmSet::cleanup()
{
    setDesktop(nullptr);
    resetAppState();
}

void TestFrmSet::load_data()
{
    QTest::addColumn<int>("playerType");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("packing"); // RECini.ini Decode/Packing, "" for none
    QTest::addColumn<int>("choice"); // ComboPaly's item, -1 for none
    QTest::addColumn<QString>("packingShown");
    // Types 0 to 2 are also the item numbers in ComboPaly. Without a Packing key the form shows
    // "RFC 3551".
    QTest::newRow("embedded player") << 0 << "Auto"
                                     << "" << 0 << "RFC 3551";
    QTest::newRow("system's default") << 1 << "English"
                                      << "AAL2" << 1 << "AAL2";
    // The packing is read without regard to case: "aal2" in the file is shown as "AAL2".
    QTest::newRow("other player") << 2 << "Chinese(Traditional)"
                                  << "aal2" << 2 << "AAL2";
    // Values no save of the form's own items would produce: type 7 selects no item, while the
    // unknown language is still shown as it is stored.
    QTest::newRow("edited to 7") << 7 << "Klingon"
                                 << "RFC3551" << -1 << "RFC 3551";
}

void TestFrmSet::load()
{
    QFETCH(int, playerType);
    QFETCH(QString, language);
    QFETCH(QString, packing);
    QFETCH(int, choice);
    QFETCH(QString, packingShown);
    appState().playerType = playerType;
    appState().languageSetting = language;
    appState().otherPlayerPath = QStringLiteral("/opt/other player/play");
    // For an empty packing no key is written at all, so that row also starts without an ini file.
    if (!packing.isEmpty())
        SettingsStore::WriteIniText("Decode", "Packing", packing);

    frmSet form;
    QCOMPARE(form.ComboPaly->count(), 3);
    QCOMPARE(form.ComboPaly->itemText(2), CatalogueText(439));
    QCOMPARE(form.ComboPaly->currentIndex(), choice);
    // The three captions have consecutive numbers: item 1 shows 437 + 1 = 438. Without a choice
    // the text is empty.
    QCOMPARE(form.ComboPaly->currentText(), choice < 0 ? QString() : CatalogueText(437 + choice));
    // Picking and trying out a program make sense only for the other player, type 2.
    QCOMPARE(form.Command3[0]->isEnabled(), playerType == 2);
    QCOMPARE(form.Command3[1]->isEnabled(), playerType == 2);
    QCOMPARE(form.Combo3->currentText(), language);
    QCOMPARE(form.TextPaly->text(), QStringLiteral("/opt/other player/play"));
    QCOMPARE(form.ComboPacking->currentText(), packingShown);
    // Building the form must write nothing, so the ini file may exist only in rows where the test
    // itself wrote the packing.
    QVERIFY(!QFile::exists(appState().appFolder + "RECini.ini") || !packing.isEmpty());
}

void TestFrmSet::captions()
{
    // Set before the form is built, so that its captions and the expected texts are taken in the
    // same language.
    appState().languageBase = kSimplifiedChineseBase;
    frmSet form;
    QCOMPARE(form.objectName(), QStringLiteral("frmSet"));
    QCOMPARE(form.windowTitle(), CatalogueText(107));
    QCOMPARE(form.Label9->text(), CatalogueText(364));
    QCOMPARE(form.Command1[0]->text(), CatalogueText(155));
    QCOMPARE(form.Command1[1]->text(), CatalogueText(156));
    QCOMPARE(form.Command2->text(), CatalogueText(431));
    QCOMPARE(form.Frame2->title(), CatalogueText(431));
    QCOMPARE(form.Command3[1]->text(), CatalogueText(440));
    QCOMPARE(form.Command3[0]->text(), QStringLiteral("..."));
    QCOMPARE(form.Frame1->title(), QString());
    QCOMPARE(form.Frame3->title(), QString());
    QCOMPARE(form.ComboPaly->itemText(0), CatalogueText(437));
    // These names are plain text rather than catalogue entries, because the chosen one is also
    // what a save writes to the ini file.
    const QStringList languages
        = { "Auto", "Chinese(Simplified)", "Chinese(Traditional)", "English" };
    for (int i = 0; i < languages.size(); ++i)
        QCOMPARE(form.Combo3->itemText(i), languages.at(i));
    QCOMPARE(form.Command1[0]->font().family(), appState().uiFontName);
}

void TestFrmSet::playerChoiceEnablesButtons()
{
    frmSet form;
    // No choice (-1) leaves the buttons as they were.
    const QList<QPair<int, bool>> steps
        = { { 2, true }, { 0, false }, { 2, true }, { -1, true }, { 1, false }, { -1, false } };
    for (const auto &[index, enabled] : steps) {
        // setCurrentIndex does not emit activated, so the handler is called directly with the same
        // index. The -1 step comes once after an enabling choice and once after a disabling one.
        form.ComboPaly->setCurrentIndex(index);
        form.ComboPaly_Click(index);
        QCOMPARE(form.Command3[0]->isEnabled(), enabled);
        QCOMPARE(form.Command3[1]->isEnabled(), enabled);
    }
    // The user's choice in the list arrives as the combo box's activation.
    form.ComboPaly->setCurrentIndex(2);
    // The steps above end with the buttons disabled, so finding them enabled now shows that the
    // signal reached the handler.
    emit form.ComboPaly->activated(2);
    QVERIFY(form.Command3[0]->isEnabled());
}

void TestFrmSet::saveWritesThePlayerSettings()
{
    appState().playerType = 2;
    frmSet form;
    form.show();
    form.ComboPaly->setCurrentIndex(1);
    // The blanks around the path are cut off before it is stored; the one inside it belongs to the
    // path and stays.
    form.TextPaly->setText(QStringLiteral("  /usr/bin/other player  "));
    form.ComboPacking->setCurrentIndex(1);
    form.Command1[0]->click();

    QCOMPARE(appState().playerType, 1);
    QCOMPARE(appState().otherPlayerPath, QStringLiteral("/usr/bin/other player"));
    QCOMPARE(Ini("Mp_palyFileType", "Value"), QStringLiteral("1"));
    QCOMPARE(Ini("Mp_nameStr", "Value"), QStringLiteral("/usr/bin/other player"));
    QCOMPARE(Ini("Decode", "Packing"), QStringLiteral("AAL2"));
    // A new PlaybackSettings reads the packing back, which checks that the text saved by the form
    // is one the reading side understands.
    QCOMPARE(PlaybackSettings().packing(), G726Packing::Aal2);
    // The language was left alone, so neither the key is written nor the message shown.
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("<none>"));
    QCOMPARE(m_desktop.countOf("messageBox"), 0);
    // Saving leaves the form open; only the other button of the pair closes it.
    QVERIFY(form.isVisible());

    // No choice keeps the player in use; an empty path is stored empty.
    appState().playerType = 7;
    form.ComboPaly->setCurrentIndex(-1);
    form.TextPaly->clear();
    form.ComboPacking->setCurrentIndex(0);
    form.Command1_Click(0);
    // With no item selected the type in use, 7, is written back instead of the index -1.
    QCOMPARE(Ini("Mp_palyFileType", "Value"), QStringLiteral("7"));
    QCOMPARE(Ini("Mp_nameStr", "Value"), QString());
    QCOMPARE(PlaybackSettings().packing(), G726Packing::Rfc3551);
}

// The language in force does not change, so every save of another one says so; the last choice
// saved is the one stored, also when it goes back to the language in force.
void TestFrmSet::saveWritesLanguageOnlyWhenChanged()
{
    frmSet form;
    form.Combo3->setCurrentText(QStringLiteral("English"));
    form.Command1_Click(0);
    form.Command1_Click(0);
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("English"));
    QCOMPARE(appState().languageSetting, QStringLiteral("Auto"));
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 2);
    // The fake records text, icon, title and buttons in this order.
    QCOMPARE(boxes.first().arguments,
        QStringList({ CatalogueText(363), QString::number(Desktop::NoIcon), QString(),
            QString::number(Desktop::OkOnly) }));

    // Back to the language in force: the message count stays at 2, yet the key must be written, or
    // "English" would remain stored.
    form.Combo3->setCurrentText(QStringLiteral("Auto"));
    form.Command1_Click(0);
    QCOMPARE(m_desktop.countOf("messageBox"), 2);
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("Auto"));

    form.Combo3->setCurrentText(QStringLiteral("Chinese(Traditional)"));
    form.Command1_Click(0);
    QCOMPARE(m_desktop.countOf("messageBox"), 3);
    QCOMPARE(Ini("Language", "Auto"), QStringLiteral("Chinese(Traditional)"));
}

void TestFrmSet::returnStoresNothing()
{
    appState().playerType = 0;
    appState().otherPlayerPath = QStringLiteral("/opt/p");
    frmSet form;
    form.show();
    // All four inputs are changed, so that a value stored by mistake shows up: player and path in
    // appState, language and packing as an ini file that should not exist.
    form.ComboPaly->setCurrentIndex(2);
    form.TextPaly->setText(QStringLiteral("/opt/q"));
    form.Combo3->setCurrentText(QStringLiteral("English"));
    form.ComboPacking->setCurrentIndex(1);
    form.Command1[1]->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(appState().playerType, 0);
    QCOMPARE(appState().otherPlayerPath, QStringLiteral("/opt/p"));
    QVERIFY(!QFile::exists(appState().appFolder + "RECini.ini"));
    QCOMPARE(m_desktop.countOf("messageBox"), 0);
}

void TestFrmSet::browse()
{
    appState().playerType = 2;
    frmSet form;
    form.TextPaly->setText(QStringLiteral("/opt/old"));
    form.Command3[0]->click(); // cancelled
    QCOMPARE(form.TextPaly->text(), QStringLiteral("/opt/old"));
    m_desktop.queueFilePick(QStringLiteral("/usr/bin/new player"));
    // With a pick queued the same button's handler fills the box. Both attempts count as picker
    // calls, the cancelled one included.
    form.Command3_Click(0);
    QCOMPARE(form.TextPaly->text(), QStringLiteral("/usr/bin/new player"));
    const QList<FakeDesktop::Call> picks = m_desktop.callsTo("pickOpenFile");
    QCOMPARE(picks.size(), 2);
    QCOMPARE(picks.first().arguments.first(), QStringLiteral("Player FileName"));
    QCOMPARE(picks.first().arguments.at(1), QString());
    // A pick only fills the text box; storing it is left to the save button.
    QVERIFY(!QFile::exists(appState().appFolder + "RECini.ini"));
}

void TestFrmSet::testButton_data()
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
void TestFrmSet::testButton()
{
    QFETCH(QString, text);
    QFETCH(QString, program);
    appState().playerType = 2;
    // Differs from the text in the box, so starting the saved program instead would be noticed.
    appState().otherPlayerPath = QStringLiteral("/opt/saved");
    frmSet form;
    form.TextPaly->setText(text);
    form.Command3[1]->click();
    const QList<FakeDesktop::Call> starts = m_desktop.callsTo("startProgram");
    // With an empty or blank box nothing is started; the saved path is no fallback.
    QCOMPARE(starts.size(), program.isEmpty() ? 0 : 1);
    if (!program.isEmpty())
        QCOMPARE(starts.first().arguments,
            QStringList({ program, "/play", appState().appFolder + "Test.wav" }));
}

void TestFrmSet::designatedChannelOpensLogin()
{
    // Starts as true so that the last check shows the login route clearing it.
    appState().loginFromMain = true;
    frmSet form;
    QSignalSpy requests(&form, &frmSet::designatedChannelRequested);
    // The main window's answer to the request.
    connect(&form, &frmSet::designatedChannelRequested, &form,
        [&form] { OpenDesignatedChannelRoute(&form); });
    QString opened;
    // The click below does not return while the modal dialog is open. The zero timer is therefore
    // set beforehand: it fires inside the dialog's event loop, notes the name and rejects the
    // dialog, which lets the click return. Without the reject the test would hang.
    QTimer::singleShot(0, this, [&opened] {
        if (auto *login = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = login->objectName();
            login->reject();
        }
    });
    form.Command2->click();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(opened, QStringLiteral("frmLog"));
    QVERIFY(!appState().loginFromMain);
}

QTEST_MAIN(TestFrmSet)
#include "test_frmset.moc"

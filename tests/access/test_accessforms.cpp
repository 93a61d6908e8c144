/*
 * Tests the login, channel and password forms, alone and through the two routes that open them.
 * Settings live under a temporary XDG_CONFIG_HOME and message boxes are only recorded by the fake
 * desktop. The routes block while a form is open, so a WhenModalOpens driver has to be queued
 * before the call that opens its form, and drivers for inner forms are queued from inside the
 * outer one. Tests list the passwords they type in m_typed, which cleanup() then looks for in the
 * recorded calls.
 */
#include "../support/testcontext.h"
#include "access/accesssettings.h"
#include "access/passwordstore.h"
#include "access/ui/accessroutes.h"
#include "access/ui/designatedchannelform.h"
#include "access/ui/loginform.h"
#include "access/ui/passwordform.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "core/stringcatalogue.h"
#include "core/userstore.h"
#include "desktop/fakedesktop.h"
#include "desktop/ui/fontpass.h"
#include "modaldriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fallback text tells a key that was never written from one stored as an empty string. A
// cleared channel is expected to read back as empty, while a refused password change must leave
// "<absent>".
QString Stored(const QString &key)
{
    return SettingsStore(QString()).readUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, key, QStringLiteral("<absent>"));
}

// Uses the same application and section as Stored(). Call it before building the form that is to
// find the value.
void Store(const QString &key, const QString &value)
{
    SettingsStore(QString()).writeUserSetting(
        SettingsStore::kPasswordApplication, SettingsStore::kSettingsSection, key, value);
}

// Types into the login form and presses Enter, which the OK button takes as the default.
void TypeAndEnter(QDialog *dialog, const QString &password)
{
    // Found by object name, so any QDialog will do, but renaming the field would give a null
    // pointer here. The keys add to text already in the field, so a second attempt has to clear or
    // select it first.
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TestAccessForms : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loginFormLooksAsDesigned();
    void wrongPasswordSelectsTheTextAndStaysOpen();
    void loginFromTheMainWindow();
    void closingTheLoginFormChangesNothing_data();
    void closingTheLoginFormChangesNothing();
    void logoutLocksTheChannelAndSaysSo();
    void designatedChannelRouteNeverLogsIn();
    void channelFormListsAndSaves();
    void channelSaveAppliesTheLock_data();
    void channelSaveAppliesTheLock();
    void failedChannelWriteIsNotReportedAsSaved();
    void failedPasswordWriteIsReportedInTheLanguage();
    void passwordChangeFormLooksAsDesigned();
    void passwordChangeChecksInOrder_data();
    void passwordChangeChecksInOrder();
    void changedPasswordReplacesTheOldOne();
    void storedValueKinds_data();
    void storedValueKinds();
    void fieldsAreNamedByTheirLabels_data();
    void fieldsAreNamedByTheirLabels();

private:
    // Each call builds a new context on the same fake desktop and folder. QTemporaryDir::path()
    // has no slash at its end, so one is added. Tests that give no language expect English texts.
    ClientContext context(LanguageBlock language = kEnglishBase)
    {
        return TestContext(m_desktop, m_appFolder.path() + QLatin1Char('/'), language);
    }
    QString messageText(int index) const;
    void verifyInformation(int index, const QString &text) const;

    QTemporaryDir m_config;
    QTemporaryDir m_appFolder;
    FakeDesktop m_desktop;
    // Takes the place of the main window's button, whose caption OpenLoginOrLogout changes.
    QPushButton m_loginButton;
    QStringList m_typed; // every password typed in a test, to prove none is ever shown
};

void TestAccessForms::initTestCase()
{
    QVERIFY(m_config.isValid() && m_appFolder.isValid());
    // Has to happen before any test touches the settings. init() deletes the settings file, which
    // must be the one in the temporary folder and not the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestAccessForms::init()
{
    m_login = LoginState();
    // With no file there is no stored password or channel, so the initial password is in force. A
    // file that does not exist yet only makes remove() return false, which is ignored.
    QFile::remove(UserStore(SettingsStore::kPasswordApplication).filePath());
    m_desktop.clearCalls();
    // Text 434 is the login caption and 435 the logout caption, so each test starts with the
    // button of a logged-out run.
    m_loginButton.setText(CatalogueTextIn(kEnglishBase, 434));
    m_typed.clear();
}

void TestAccessForms::cleanup()
{
    // Checked first, and a failure returns from here, skipping the password search below.
    QVERIFY2(!StopPendingDrivers(), "a form that the test drives never opened");
    // The arguments of each call are joined, so a password is found in whichever one it appears,
    // even inside a longer text.
    for (const FakeDesktop::Call &call : m_desktop.calls()) {
        for (const QString &typed : std::as_const(m_typed))
            QVERIFY2(!call.arguments.join(QLatin1Char('|')).contains(typed), qPrintable(typed));
    }
}

// Gives an empty string when there were fewer boxes, so that a comparison fails instead of reading
// past the end of the list.
QString TestAccessForms::messageText(int index) const
{
    const auto calls = m_desktop.callsTo(QStringLiteral("messageBox"));
    return index < calls.size() ? calls[index].arguments[0] : QString();
}

// The index counts from 0 since the last clearCalls(). A failed check returns only from this
// helper: the test is marked as failed, but its following lines still run.
void TestAccessForms::verifyInformation(int index, const QString &text) const
{
    const auto calls = m_desktop.callsTo(QStringLiteral("messageBox"));
    QVERIFY(index < calls.size());
    QCOMPARE(calls[index].arguments[0], text);
    QCOMPARE(calls[index].arguments[1], QStringLiteral("64"));
    QCOMPARE(calls[index].arguments[2], QString());
}

void TestAccessForms::loginFormLooksAsDesigned()
{
    // The form's title is expected to be this name, so it is set before the form is built.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Melkrado Record System Client"));
    LoginForm form(context(), m_login, LoginPurpose::AdminLogin);
    QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(form.windowTitle(), QStringLiteral("Melkrado Record System Client"));
    QVERIFY(form.findChild<QWidget *>(QStringLiteral("outline")));
    QVERIFY(form.findChild<QWidget *>(QStringLiteral("passwordFrame")));
    // Reading the text as a property works without knowing the label's class. A label without such
    // a property would give an empty string and fail the comparison.
    QCOMPARE(
        form.findChild<QWidget *>(QStringLiteral("passwordLabel"))->property("text").toString(),
        QStringLiteral("Password:"));
    QCOMPARE(form.okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(form.cancelButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(form.okButton()->isDefault());
    QCOMPARE(form.passwordField()->echoMode(), QLineEdit::Password);
    QVERIFY(form.passwordField()->text().isEmpty());
    QCOMPARE(form.passwordField()->font().family(), kInterfaceFontFamily);
    form.show();
    // Asks the form for its own focus widget, which does not need the window to be active, so
    // there is no wait after show().
    QCOMPARE(form.focusWidget(), form.passwordField());
}

void TestAccessForms::wrongPasswordSelectsTheTextAndStaysOpen()
{
    m_typed << QStringLiteral("plumber");
    LoginForm form(context(), m_login, LoginPurpose::AdminLogin);
    form.show();
    QTest::keyClicks(form.passwordField(), QStringLiteral("plumber"));
    QTest::keyClick(form.passwordField(), Qt::Key_Return);
    verifyInformation(0, CatalogueTextIn(kEnglishBase, 252));
    QVERIFY(form.isVisible());
    QCOMPARE(form.focusWidget(), form.passwordField());
    QCOMPARE(form.passwordField()->selectedText(), QStringLiteral("plumber"));
    QVERIFY(!m_login.adminLoggedIn);

    // A second try goes through: attempts are not limited.
    QTest::keyClicks(form.passwordField(), QStringLiteral("plumb"));
    // Typing replaced the selected text. Had the selection been lost, the field would now hold
    // both words run together.
    QCOMPARE(form.passwordField()->text(), QStringLiteral("plumb"));
    form.okButton()->click();
    QVERIFY(!form.isVisible());
    QVERIFY(m_login.adminLoggedIn);
}

void TestAccessForms::loginFromTheMainWindow()
{
    // Starts locked with a channel set, to show that an admin login lifts the lock but keeps the
    // channel.
    m_login.channelLocked = true;
    m_login.designatedChannel = QStringLiteral("07");
    m_typed << QStringLiteral("plumb");
    // Starts as the value that is not expected, so the check below cannot pass unless the driver
    // ran.
    LoginPurpose purpose = LoginPurpose::DesignatedChannel;
    WhenModalOpens(QStringLiteral("loginForm"), [&purpose](QDialog *dialog) {
        purpose = static_cast<LoginForm *>(dialog)->purpose();
        // The blanks around the password are deliberate: the login has to succeed without them
        // being removed by hand.
        TypeAndEnter(dialog, QStringLiteral("  plumb "));
    });
    // Returns only after the form has closed, so the driver's reference to the local variable
    // stays valid.
    OpenLoginOrLogout(context(), m_login, &m_loginButton, nullptr);
    QVERIFY(purpose == LoginPurpose::AdminLogin);
    QVERIFY(m_login.adminLoggedIn);
    QVERIFY(!m_login.channelLocked);
    QCOMPARE(m_login.designatedChannel, QStringLiteral("07"));
    QCOMPARE(m_loginButton.text(), QStringLiteral("Logout admin"));
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
}

void TestAccessForms::closingTheLoginFormChangesNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("closed by the window manager") << 2;
}

void TestAccessForms::closingTheLoginFormChangesNothing()
{
    QFETCH(int, how);
    m_login.channelLocked = true;
    m_typed << QStringLiteral("plumb");
    WhenModalOpens(QStringLiteral("loginForm"), [how](QDialog *dialog) {
        auto *form = static_cast<LoginForm *>(dialog);
        // The right password is in the field but not submitted, so a form that accepted its text
        // on closing would log in and fail the test.
        QTest::keyClicks(form->passwordField(), QStringLiteral("plumb"));
        if (how == 0)
            form->cancelButton()->click();
        else if (how == 1)
            QTest::keyClick(form->passwordField(), Qt::Key_Escape);
        else
            form->close();
    });
    OpenLoginOrLogout(context(), m_login, &m_loginButton, nullptr);
    QVERIFY(!m_login.adminLoggedIn);
    QVERIFY(m_login.channelLocked);
    QCOMPARE(m_loginButton.text(), QStringLiteral("Login admin"));
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
}

void TestAccessForms::logoutLocksTheChannelAndSaysSo()
{
    m_login.adminLoggedIn = true;
    // Logging out has to lock even with no channel set, unlike saving an empty channel, which
    // unlocks.
    m_login.designatedChannel.clear();
    m_loginButton.setText(CatalogueTextIn(kEnglishBase, 435));
    // No driver is queued, because logging out is expected to open no form.
    OpenLoginOrLogout(context(), m_login, &m_loginButton, nullptr);
    QVERIFY(!m_login.adminLoggedIn);
    QVERIFY(m_login.channelLocked);
    QCOMPARE(m_loginButton.text(), QStringLiteral("Login admin"));
    verifyInformation(0, QStringLiteral("Logout OK!"));
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 1);
}

void TestAccessForms::designatedChannelRouteNeverLogsIn()
{
    // Stored with blanks around it, but the form is expected to show just "12".
    Store(QStringLiteral("Channel"), QStringLiteral("  12 "));
    m_typed << QStringLiteral("plumb");
    QString shownChannel;
    LoginPurpose purpose = LoginPurpose::AdminLogin;
    WhenModalOpens(QStringLiteral("loginForm"), [&](QDialog *dialog) {
        purpose = static_cast<LoginForm *>(dialog)->purpose();
        // Queued before Enter is pressed, since the channel form may open before TypeAndEnter
        // returns.
        WhenModalOpens(QStringLiteral("designatedChannelForm"), [&](QDialog *channel) {
            auto *form = static_cast<DesignatedChannelForm *>(channel);
            shownChannel = form->channelField()->currentText();
            form->returnButton()->click();
        });
        TypeAndEnter(dialog, QStringLiteral("plumb"));
    });
    OpenDesignatedChannelRoute(context(), m_login, nullptr);
    QCOMPARE(shownChannel, QStringLiteral("12"));
    QVERIFY(purpose == LoginPurpose::DesignatedChannel);
    QVERIFY(!m_login.adminLoggedIn);
    // Leaving with Return does not lock the channel, although one is stored.
    QVERIFY(!m_login.channelLocked);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
    // Both forms must be gone once the route returns.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAccessForms::channelFormListsAndSaves()
{
    DesignatedChannelForm form(context(), m_login);
    QCOMPARE(form.windowTitle(), QStringLiteral("Setting designated channel"));
    QCOMPARE(form.modifyPasswordButton()->text(), QStringLiteral("ModifyPassword"));
    QCOMPARE(form.saveButton()->text(), QStringLiteral("Save"));
    QCOMPARE(form.returnButton()->text(), QStringLiteral("Return"));
    // Each caption has the room the style asks for, clear of its button's borders.
    for (const QPushButton *button :
        { form.modifyPasswordButton(), form.saveButton(), form.returnButton() }) {
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    QComboBox *combo = form.channelField();
    QVERIFY(combo->isEditable());
    // The entries run from 0 to 130, padded to at least two digits: 9 gives "09" and 100 stays
    // "100".
    QCOMPARE(combo->count(), 131);
    QCOMPARE(combo->itemText(0), QStringLiteral("00"));
    QCOMPARE(combo->itemText(9), QStringLiteral("09"));
    QCOMPARE(combo->itemText(99), QStringLiteral("99"));
    QCOMPARE(combo->itemText(100), QStringLiteral("100"));
    QCOMPARE(combo->itemText(130), QStringLiteral("130"));
    // With nothing stored the field is empty rather than showing the first entry.
    QCOMPARE(combo->currentText(), QString());

    // A channel the list lacks is stored as typed, and Enter in the field does not add it.
    form.show();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("200"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // Enter must not act as Save either, so no message has appeared yet.
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
    QCOMPARE(combo->count(), 131);
    form.saveButton()->click();
    verifyInformation(0, QStringLiteral("Save OK!"));
    QVERIFY(form.isVisible());
    QCOMPARE(Stored(QStringLiteral("Channel")), QStringLiteral("200"));

    // Built while the first form is still open, so it shows that the saved channel reaches a new
    // form at once.
    DesignatedChannelForm reopened(context(), m_login);
    QCOMPARE(reopened.channelField()->currentText(), QStringLiteral("200"));
}

void TestAccessForms::channelSaveAppliesTheLock_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The stored text is the typed one without outer blanks and without padding: "  7 " gives "7",
    // not "07". Only an empty result unlocks, so "   " unlocks just as "" does, and the login
    // state makes no difference.
    QTest::newRow("logged out, picked") << false << "05"
                                        << "05";
    QTest::newRow("logged out, blanks around") << false << "  7 "
                                               << "7";
    QTest::newRow("logged out, cleared") << false << ""
                                         << "";
    QTest::newRow("logged out, only blanks") << false << "   "
                                             << "";
    QTest::newRow("logged in, picked") << true << "05"
                                       << "05";
    QTest::newRow("logged in, cleared") << true << ""
                                        << "";
}

void TestAccessForms::channelSaveAppliesTheLock()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // An old channel is stored first, so the cleared rows prove that saving overwrites it with an
    // empty value.
    Store(QStringLiteral("Channel"), QStringLiteral("99"));
    m_login.adminLoggedIn = loggedIn;
    // The lock starts opposite to the login state, so it has to change in some rows: "logged out,
    // cleared" goes from locked to unlocked, "logged in, picked" from unlocked to locked.
    m_login.channelLocked = !loggedIn;
    DesignatedChannelForm form(context(), m_login);
    QCOMPARE(form.channelField()->currentText(), QStringLiteral("99"));
    form.channelField()->setEditText(typed);
    form.saveButton()->click();
    QCOMPARE(m_login.designatedChannel, stored);
    QCOMPARE(m_login.channelLocked, !stored.isEmpty());
    QCOMPARE(m_login.adminLoggedIn, loggedIn);
    QCOMPARE(Stored(QStringLiteral("Channel")), stored);
    verifyInformation(0, QStringLiteral("Save OK!"));
}

void TestAccessForms::failedChannelWriteIsNotReportedAsSaved()
{
    // Permissions do not stop root, so a plain file takes the place of the store's folder.
    const QString folder
        = QFileInfo(UserStore(SettingsStore::kPasswordApplication).filePath()).absolutePath();
    // Also true when the folder does not exist, so it does not matter whether an earlier test
    // created it.
    QVERIFY(QDir(folder).removeRecursively());
    // The temporary QFile closes at the end of the statement and leaves an empty file under the
    // folder's name.
    QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    DesignatedChannelForm form(context(kSimplifiedChineseBase), m_login);
    form.channelField()->setEditText(QStringLiteral("03"));
    form.saveButton()->click();
    // Removed before the checks, because a failing one returns at once and would leave the file in
    // the way of later tests.
    QVERIFY(QFile::remove(folder));
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 1);
    QCOMPARE(messageText(0), QStringLiteral("指定通道没能保存。"));
    // The run already uses the new channel, as it would after a successful save.
    QCOMPARE(m_login.designatedChannel, QStringLiteral("03"));
    QVERIFY(m_login.channelLocked);
}

void TestAccessForms::failedPasswordWriteIsReportedInTheLanguage()
{
    // Permissions do not stop root, so a plain file takes the place of the store's folder.
    const QString folder
        = QFileInfo(UserStore(SettingsStore::kPasswordApplication).filePath()).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    PasswordForm form(context(kTraditionalChineseBase));
    // The current password must be right, and the new one non-empty, different and confirmed, for
    // the form to get as far as writing.
    form.passwordField(0)->setText(InitialPassword(AccessSettings(context().settings)));
    form.passwordField(1)->setText(QStringLiteral("second"));
    form.passwordField(2)->setText(QStringLiteral("second"));
    form.okButton()->click();
    QVERIFY(QFile::remove(folder));
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 1);
    QCOMPARE(messageText(0), QStringLiteral("新密碼沒能儲存到設定中。"));
}

void TestAccessForms::passwordChangeFormLooksAsDesigned()
{
    PasswordForm form(context());
    QCOMPARE(form.windowTitle(), QStringLiteral("ModifyPassword"));
    const QStringList labels = { "Origin password:", "New password:", "Input again:" };
    for (int index = 0; index < 3; ++index) {
        const QString name = QStringLiteral("fieldLabel_%1").arg(index);
        QCOMPARE(form.findChild<QWidget *>(name)->property("text").toString(), labels[index]);
        QCOMPARE(form.passwordField(index)->echoMode(), QLineEdit::Password);
        QVERIFY(form.passwordField(index)->text().isEmpty());
    }
    QCOMPARE(form.okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(form.cancelButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(form.okButton()->isDefault());
    form.show();
    QCOMPARE(form.focusWidget(), form.passwordField(0));
    const QList<QWidget *> order
        = { form.passwordField(1), form.passwordField(2), form.okButton(), form.cancelButton() };
    QWidget *current = form.passwordField(0);
    for (QWidget *next : order) {
        // The focus chain also holds widgets that take no focus, such as labels. The loop steps
        // over them until the next one in the chain can take focus, and that one must be the
        // expected field or button.
        while (current->nextInFocusChain()->focusPolicy() == Qt::NoFocus)
            current = current->nextInFocusChain();
        QCOMPARE(current->nextInFocusChain(), next);
        current = next;
    }
}

void TestAccessForms::passwordChangeChecksInOrder_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("field");
    // Message 252 refuses the current password, 228 an empty new one, 230 a confirmation that
    // differs, and 229 reports success. The last column is the field that gets the focus, or -1 on
    // success. Rows with two mistakes fix the order: here the current password is wrong and the
    // new one empty, and 252 wins.
    QTest::newRow("wrong current beats empty new") << "plumbx"
                                                   << ""
                                                   << "" << 252 << 0;
    QTest::newRow("current with capital") << "Plumb"
                                          << "new"
                                          << "new" << 252 << 0;
    // The confirmation differs as well, but the empty new password is reported first.
    QTest::newRow("empty new") << "plumb"
                               << ""
                               << "x" << 228 << 1;
    // Blanks around the current password are ignored, and a new password of blanks alone counts as
    // empty.
    QTest::newRow("new only blanks") << " plumb "
                                     << "    "
                                     << "    " << 228 << 1;
    QTest::newRow("confirmation in capitals") << "plumb"
                                              << "secret"
                                              << "SECRET" << 230 << 2;
    QTest::newRow("confirmation missing") << "plumb"
                                          << "secret"
                                          << "" << 230 << 2;
    // New password and confirmation are compared without outer blanks, so these two match.
    QTest::newRow("blanks around, confirmed without") << "plumb"
                                                      << "  secret "
                                                      << "secret" << 229 << -1;
    // Choosing the current password again is accepted.
    QTest::newRow("same as current") << "plumb"
                                     << "plumb"
                                     << "plumb " << 229 << -1;
}

void TestAccessForms::passwordChangeChecksInOrder()
{
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(int, message);
    QFETCH(int, field);
    m_typed << QStringLiteral("plumb") << QStringLiteral("secret");
    PasswordForm form(context());
    form.show();
    const QString texts[3] = { current, fresh, again };
    for (int index = 0; index < 3; ++index)
        QTest::keyClicks(form.passwordField(index), texts[index]);
    // Enter in the last field presses OK, the default button.
    QTest::keyClick(form.passwordField(2), Qt::Key_Return);

    verifyInformation(0, CatalogueTextIn(kEnglishBase, message));
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 1);
    QVERIFY(form.isVisible());
    // The fields keep exactly what was typed, blanks included, after a refusal and after a success
    // alike.
    for (int index = 0; index < 3; ++index)
        QCOMPARE(form.passwordField(index)->text(), texts[index]);
    if (field >= 0) {
        QCOMPARE(form.focusWidget(), form.passwordField(field));
        // The whole text of the field at fault is selected, ready to be overtyped. For an empty
        // field both sides are empty.
        QCOMPARE(form.passwordField(field)->selectedText(), texts[field]);
        QCOMPARE(Stored(QStringLiteral("Pass")), QStringLiteral("<absent>"));
        return;
    }
    // Only the success rows get here. The password must be stored as a record that matches the
    // trimmed text, "secret" for "  secret ", without containing it.
    const StoredPassword stored = ReadStoredPassword(AccessSettings(context().settings));
    QCOMPARE(stored.kind, StoredPassword::Record);
    QVERIFY(PasswordMatches(stored, fresh.trimmed()));
    QVERIFY(!Stored(QStringLiteral("Pass")).contains(fresh.trimmed()));
}

void TestAccessForms::changedPasswordReplacesTheOldOne()
{
    m_typed << QStringLiteral("plumb") << QStringLiteral("N3w-pass");
    // The whole route: login from settings, channel form, password change.
    WhenModalOpens(QStringLiteral("loginForm"), [](QDialog *login) {
        WhenModalOpens(QStringLiteral("designatedChannelForm"), [](QDialog *channel) {
            WhenModalOpens(QStringLiteral("passwordForm"), [](QDialog *dialog) {
                auto *form = static_cast<PasswordForm *>(dialog);
                QTest::keyClicks(form->passwordField(0), QStringLiteral("plumb"));
                QTest::keyClicks(form->passwordField(1), QStringLiteral("N3w-pass"));
                QTest::keyClicks(form->passwordField(2), QStringLiteral("N3w-pass"));
                form->okButton()->click();
                // The form stays open after a successful change, so it has to be cancelled. If
                // this check fails, only the lambda returns; WhenModalOpens then rejects the open
                // forms, so the test does not hang.
                QVERIFY(form->isVisible());
                form->cancelButton()->click();
            });
            // Blocks until the inner driver has closed the password form; only then is Return
            // pressed on the channel form.
            static_cast<DesignatedChannelForm *>(channel)->modifyPasswordButton()->click();
            static_cast<DesignatedChannelForm *>(channel)->returnButton()->click();
        });
        TypeAndEnter(login, QStringLiteral("plumb"));
    });
    OpenDesignatedChannelRoute(context(), m_login, nullptr);
    verifyInformation(0, CatalogueTextIn(kEnglishBase, 229));

    // The old password is refused from now on, the new one logs in.
    m_desktop.clearCalls();
    WhenModalOpens(QStringLiteral("loginForm"), [](QDialog *login) {
        TypeAndEnter(login, QStringLiteral("plumb"));
        QVERIFY(login->isVisible());
        // Emptied so that the new password is typed alone, whatever the refusal left in the field.
        login->findChild<QLineEdit *>(QStringLiteral("passwordField"))->clear();
        TypeAndEnter(login, QStringLiteral("N3w-pass"));
    });
    OpenLoginOrLogout(context(), m_login, &m_loginButton, nullptr);
    // The refusal comes from the first attempt; the login that follows succeeds.
    verifyInformation(0, CatalogueTextIn(kEnglishBase, 252));
    QVERIFY(m_login.adminLoggedIn);
    QCOMPARE(m_loginButton.text(), QStringLiteral("Logout admin"));
}

void TestAccessForms::storedValueKinds_data()
{
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("logsIn");
    // Looks like a record but cannot be used as one. Neither the initial password nor the text
    // itself may log in, so a damaged record must not fall back to the initial password or be
    // taken for a legacy plain value.
    const QString damaged = QStringLiteral("$argon2id$v=19$m=64,t=2$AAAA$AAAA");
    // A plain value still works as the password, inner blank included, and once it is stored the
    // initial password is refused, as the next row shows.
    QTest::newRow("legacy plain value") << "Legacy 1"
                                        << "Legacy 1" << true;
    QTest::newRow("legacy value, initial typed") << "Legacy 1"
                                                 << "plumb" << false;
    QTest::newRow("damaged record, initial typed") << damaged << "plumb" << false;
    QTest::newRow("damaged record, its own text") << damaged << damaged << false;
}

void TestAccessForms::storedValueKinds()
{
    QFETCH(QString, pass);
    QFETCH(QString, typed);
    QFETCH(bool, logsIn);
    Store(QStringLiteral("Pass"), pass);
    LoginForm form(context(), m_login, LoginPurpose::AdminLogin);
    form.show();
    QTest::keyClicks(form.passwordField(), typed);
    form.okButton()->click();
    // The three results go together: a login closes the form silently, a refusal keeps it open
    // with one message.
    QCOMPARE(m_login.adminLoggedIn, logsIn);
    QCOMPARE(form.isVisible(), !logsIn);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), logsIn ? 0 : 1);
}

void TestAccessForms::fieldsAreNamedByTheirLabels_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("names"); // login, the three of the change, the channel
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase)
                                        << QStringList { "请输入密码", "请输入旧密码",
                                               "请输入新密码", "请重输新密码", "指定查询通道" };
    QTest::newRow("Traditional Chinese") << int(kTraditionalChineseBase)
                                         << QStringList { "請輸入密碼", "請輸入舊密碼",
                                                "請輸入新密碼", "請重輸新密碼", "指定查詢通道" };
    QTest::newRow("English") << int(kEnglishBase)
                             << QStringList { "Password", "Origin password", "New password",
                                    "Input again", "Channel" };
}

// A screen reader names each field by the label in front of it, without its colon.
void TestAccessForms::fieldsAreNamedByTheirLabels()
{
    QFETCH(int, language);
    QFETCH(QStringList, names);
    const ClientContext texts = context(LanguageBlock(language));
    // None of the three forms is shown, so the names have to be in place once the constructors
    // have run.
    LoginForm login(texts, m_login, LoginPurpose::AdminLogin);
    PasswordForm change(texts);
    DesignatedChannelForm channel(texts, m_login);
    // The order must match the names in the data rows: entry 0 is the login field, 1 to 3 are the
    // password form's fields 0 to 2, and 4 is the channel.
    const QList<QWidget *> fields = { login.passwordField(), change.passwordField(0),
        change.passwordField(1), change.passwordField(2), channel.channelField() };
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields[i]->accessibleName(), names[i]);
}

QTEST_MAIN(TestAccessForms)
#include "test_accessforms.moc"

/*
 * Walks one LoginState through logins, logouts and channel saves, with the main window and the
 * designated-channel route both working on that same object. Each step goes through real buttons
 * and forms, and verifyState() then compares the flags, the login button's caption and a newly
 * opened query form. Drivers have to be registered before the click or call that opens their form.
 */
#include "access/ui/accessroutes.h"
#include "access/ui/designatedchannelform.h"
#include "audio/playerchoice.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "core/userstore.h"
#include "desktop/fakedesktop.h"
#include "modaldriver.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"

#include "../support/testcontext.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <QtTest>

// The login state table walked end to end: the main window's login button, the settings form's
// designated-channel route and saves of the channel, with what the shared state and the query
// form then say.
class TestAccessStates : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startFollowsTheStoredChannel_data();
    void startFollowsTheStoredChannel();
    void stateTableWalk();

private:
    ClientContext context() { return TestContext(m_desktop, m_folder); }
    QString m_folder; // the program folder, ending in "/"
    SettingsStore settings() const { return SettingsStore(m_folder); }
    void login(MainWindow &window);
    void logout(MainWindow &window);
    void saveChannelThroughSettings(const QString &channel);
    void verifyState(MainWindow &window, bool loggedIn, bool locked, const QString &channel);

    QTemporaryDir m_config;
    QTemporaryDir m_appFolder;
    FakeDesktop m_desktop;
};

void TestAccessStates::initTestCase()
{
    QVERIFY(m_config.isValid() && m_appFolder.isValid());
    // Set before init() first runs, since that deletes the store's file and must find it under the
    // temporary directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestAccessStates::init()
{
    m_login = LoginState();
    m_player = PlayerChoice();
    // context() and settings() both use this path, so it has to be set before a test calls either.
    m_folder = m_appFolder.path() + QLatin1Char('/');
    QFile::remove(UserStore(SettingsStore::kPasswordApplication).filePath());
    m_desktop.clearCalls();
}

void TestAccessStates::cleanup()
{
    QVERIFY2(!StopPendingDrivers(), "a form that the test drives never opened");
}

// Needs a logged-out state, as the same button logs out otherwise, and the initial password still
// in force.
void TestAccessStates::login(MainWindow &window)
{
    WhenModalOpens(QStringLiteral("loginForm"), [](QDialog *dialog) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        QTest::keyClicks(field, QStringLiteral("plumb"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    window.loginButton->click();
}

void TestAccessStates::logout(MainWindow &window)
{
    // Earlier saves have left their own messages in the record; without this the count of one
    // below would include them.
    m_desktop.clearCalls();
    window.loginButton->click();
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 1);
    QCOMPARE(m_desktop.callsTo(QStringLiteral("messageBox"))[0].arguments[0],
        QStringLiteral("Logout OK!"));
}

// The password is asked for on every call, even while the admin is logged in, so the login form's
// driver is always needed. The channel is set as edited text, so it need not be in the list and
// may be empty or blank.
void TestAccessStates::saveChannelThroughSettings(const QString &channel)
{
    WhenModalOpens(QStringLiteral("loginForm"), [channel](QDialog *dialog) {
        WhenModalOpens(QStringLiteral("designatedChannelForm"), [channel](QDialog *form) {
            auto *channelForm = static_cast<DesignatedChannelForm *>(form);
            channelForm->channelField()->setEditText(channel);
            channelForm->saveButton()->click();
            channelForm->returnButton()->click();
        });
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        QTest::keyClicks(field, QStringLiteral("plumb"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    OpenDesignatedChannelRoute(context(), m_login, nullptr);
}

void TestAccessStates::verifyState(
    MainWindow &window, bool loggedIn, bool locked, const QString &channel)
{
    QCOMPARE(m_login.adminLoggedIn, loggedIn);
    QCOMPARE(m_login.channelLocked, locked);
    QCOMPARE(m_login.designatedChannel, channel);
    QCOMPARE(window.loginButton->text(),
        loggedIn ? QStringLiteral("Logout admin") : QStringLiteral("Login admin"));
    // The query form opened now from the main window forces the designated channel while the
    // channel is locked.
    bool enabled = false;
    QString shown;
    WhenModalOpens(QStringLiteral("queryForm"), [&](QDialog *dialog) {
        auto *query = static_cast<QueryForm *>(dialog);
        enabled = query->conditionFields[0]->isEnabled();
        shown = query->conditionFields[0]->currentText();
        query->reject();
    });
    window.queryButton->click();
    // The driver writes to local variables by reference, so one still waiting must be stopped
    // before this helper returns.
    QVERIFY(!StopPendingDrivers());
    QCOMPARE(enabled, !locked);
    // The channel shown matters only under the lock. After a logout with none designated, the
    // field must be disabled and empty.
    if (locked)
        QCOMPARE(shown, channel);
}

void TestAccessStates::startFollowsTheStoredChannel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("channel");
    // A null string means that nothing is written at all, unlike the empty value in the next row;
    // the test tells them apart with isNull().
    QTest::newRow("nothing stored") << QString() << false << "";
    QTest::newRow("empty value") << "" << false << "";
    QTest::newRow("blanks only") << "   " << false << "";
    QTest::newRow("channel") << " 05 " << true << "05";
}

void TestAccessStates::startFollowsTheStoredChannel()
{
    QFETCH(QString, stored);
    QFETCH(bool, locked);
    QFETCH(QString, channel);
    if (!stored.isNull())
        settings().writeUserSetting(SettingsStore::kPasswordApplication,
            SettingsStore::kSettingsSection, QStringLiteral("Channel"), stored);
    // The window is built after the value is written, because it takes the stored channel over at
    // start: " 05 " gives channel "05" and a locked state.
    MainWindow window(context(), m_login, m_player);
    verifyState(window, false, locked, channel);
}

void TestAccessStates::stateTableWalk()
{
    MainWindow window(context(), m_login, m_player);
    verifyState(window, false, false, QString());

    login(window); // logged out, free -> logged in, free
    verifyState(window, true, false, QString());
    saveChannelThroughSettings(QStringLiteral("05")); // -> logged in, locked
    verifyState(window, true, true, QStringLiteral("05"));
    // An empty save lifts the lock and forgets 05; the later save of blanks does the same while
    // logged out.
    saveChannelThroughSettings(QString()); // -> logged in, free
    verifyState(window, true, false, QString());
    logout(window); // -> logged out, locked, although no channel is designated
    verifyState(window, false, true, QString());
    saveChannelThroughSettings(QStringLiteral("  ")); // -> logged out, free
    verifyState(window, false, false, QString());
    saveChannelThroughSettings(QStringLiteral("08")); // -> logged out, locked
    verifyState(window, false, true, QStringLiteral("08"));
    // Login frees the channel without forgetting it, so 08 is still expected in the next check.
    login(window); // -> logged in, free
    verifyState(window, true, false, QStringLiteral("08"));
    saveChannelThroughSettings(QStringLiteral("09")); // -> logged in, locked
    verifyState(window, true, true, QStringLiteral("09"));
    logout(window); // -> logged out, locked
    verifyState(window, false, true, QStringLiteral("09"));

    // Nothing of the login survives a restart; the channel does.
    m_login = LoginState();
    m_player = PlayerChoice();
    // The login state was blank just before this, so the lock and channel 09 can come only from
    // the store that the new window reads.
    MainWindow restarted(context(), m_login, m_player);
    verifyState(restarted, false, true, QStringLiteral("09"));
}

QTEST_MAIN(TestAccessStates)
#include "test_accessstates.moc"

/*
 * Checks that FontPass gives controls the interface font and leaves alone those whose names are on
 * a list. One test uses a small made-up window to settle how names are compared; the other builds
 * the client's real windows through makeWindow. Each real window is checked twice: as its own
 * loading leaves it, and again after the test has given all its controls a different font and run
 * the pass itself. The windows share the fixture's login state, player choice, fake desktop and
 * temporary directory.
 */
#include "about/ui/aboutbox.h"
#include "access/ui/designatedchannelform.h"
#include "access/ui/loginform.h"
#include "access/ui/passwordform.h"
#include "audio/playerchoice.h"
#include "core/loginstate.h"
#include "desktop/fakedesktop.h"
#include "desktop/ui/fontpass.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/settingsform.h"
#include "shell/ui/startupwindow.h"

#include "../support/testcontext.h"

#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestFontPass : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namesAreComparedExactly_data();
    void namesAreComparedExactly();
    void everyWindowGivesItsControlsTheInterfaceFont_data();
    void everyWindowGivesItsControlsTheInterfaceFont();

private:
    /// The window called name, loaded as the program loads it, and the list it passes over.
    std::unique_ptr<QWidget> makeWindow(const QString &name, QStringList *skipped);

    // Members are destroyed in reverse order, so m_mainWindow, declared last, goes before the
    // login state, player choice, desktop and directory it was built with. Keep it below them.
    LoginState m_login;
    PlayerChoice m_player;
    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_mainWindow; // the query form's host
};

namespace {

// Must differ from kInterfaceFontFamily, or a control that was passed over would look like one
// that was changed. QFont reports the family asked for, so the font need not be installed.
const QString kOwnFamily = QStringLiteral("DejaVu Serif");

// The window itself and every control below it.
QList<QWidget *> WindowAndControls(QWidget *window)
{
    // findChildren searches all levels but leaves out the window itself, so it is put in front.
    // Unnamed controls and widgets that Qt creates inside others are in the list too.
    return QList<QWidget *> { window } + window->findChildren<QWidget *>();
}

} // namespace

void TestFontPass::initTestCase()
{
    // Sends standard locations to test directories, so the user's own files stay out of play. It
    // has to happen before the first window is built, and initTestCase runs ahead of all tests.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

// The near misses matter most: "MediaPlayer" is the start of the listed name and "mediaplayer1"
// differs in case only, so a prefix or case-blind comparison would fail a row.
void TestFontPass::namesAreComparedExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passedOver");
    QTest::newRow("on the list") << "MediaPlayer1" << true;
    QTest::newRow("different case is not on the list") << "mediaplayer1" << false;
    QTest::newRow("prefix is not on the list") << "MediaPlayer" << false;
    QTest::newRow("unnamed control") << "" << false;
}

void TestFontPass::namesAreComparedExactly()
{
    QFETCH(QString, name);
    QFETCH(bool, passedOver);
    QWidget window;
    // A menu is a popup window of its own yet still a child object of window, so the rows
    // expecting a change also show that the pass reaches such children.
    auto *control = new QMenu(&window);
    control->setObjectName(name);
    control->setFont(QFont(kOwnFamily));
    FontPass(&window, { QStringLiteral("MediaPlayer1") });
    QCOMPARE(window.font().family(), kInterfaceFontFamily);
    QCOMPARE(control->font().family(), passedOver ? kOwnFamily : kInterfaceFontFamily);
}

// Fills skipped before it builds the window, so the list is set even when null comes back. Null
// means that the startup window could not load. A name matching no branch ends at the about box,
// which the caller notices by comparing the object name.
std::unique_ptr<QWidget> TestFontPass::makeWindow(const QString &name, QStringList *skipped)
{
    const ClientContext context = TestContext(m_desktop, m_dir.path() + u'/');
    // Built at the first call and kept for later rows, because the query form needs a host that
    // outlives it. The mainWindow row still gets a separate window of its own.
    if (!m_mainWindow)
        m_mainWindow = std::make_unique<MainWindow>(context, m_login, m_player);
    if (name == QLatin1String("startupWindow")) {
        *skipped = StartupWindow::fontPassExceptions();
        auto splash = std::make_unique<StartupWindow>(
            m_desktop, m_login, m_dir.filePath(QStringLiteral("client.lock")));
        if (!splash->load(m_dir.path()))
            return nullptr;
        splash->loadTimer->stop(); // the main window it would load is not this test's
        return splash;
    }
    if (name == QLatin1String("mainWindow")) {
        *skipped = MainWindow::fontPassExceptions();
        return std::make_unique<MainWindow>(context, m_login, m_player);
    }
    if (name == QLatin1String("queryForm")) {
        *skipped = QueryForm::fontPassExceptions();
        return std::make_unique<QueryForm>(context, *m_mainWindow, m_login);
    }
    if (name == QLatin1String("settingsForm")) {
        *skipped = SettingsForm::fontPassExceptions();
        return std::make_unique<SettingsForm>(context, m_player);
    }
    if (name == QLatin1String("loginForm")) {
        *skipped = LoginForm::fontPassExceptions();
        return std::make_unique<LoginForm>(context, m_login, LoginPurpose::AdminLogin);
    }
    if (name == QLatin1String("passwordForm")) {
        *skipped = PasswordForm::fontPassExceptions();
        return std::make_unique<PasswordForm>(context);
    }
    if (name == QLatin1String("designatedChannelForm")) {
        *skipped = DesignatedChannelForm::fontPassExceptions();
        return std::make_unique<DesignatedChannelForm>(context, m_login);
    }
    *skipped = AboutBox::fontPassExceptions();
    return std::make_unique<AboutBox>(context);
}

void TestFontPass::everyWindowGivesItsControlsTheInterfaceFont_data()
{
    QTest::addColumn<QString>("window");
    // Each name serves three times: as row name, as the key makeWindow compares, and as the object
    // name the window must have. A new window needs an entry here and a branch there.
    for (const char *name : { "startupWindow", "mainWindow", "queryForm", "settingsForm",
             "loginForm", "passwordForm", "designatedChannelForm", "aboutBox" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

// On the real window: its list names only controls it has; the load gives every other control
// the interface font; a pass over controls that have fonts of their own leaves the named ones so.
void TestFontPass::everyWindowGivesItsControlsTheInterfaceFont()
{
    QFETCH(QString, window);
    QStringList skipped;
    const std::unique_ptr<QWidget> form = makeWindow(window, &skipped);
    QVERIFY(form);
    // Catches a name that makeWindow doesn't know, which would otherwise test the about box a
    // second time under the wrong row.
    QCOMPARE(form->objectName(), window);
    QStringList present;
    for (QWidget *control : WindowAndControls(form.get())) {
        present.append(control->objectName());
        if (!skipped.contains(control->objectName()))
            QVERIFY2(control->font().family() == kInterfaceFontFamily,
                qPrintable(control->objectName()));
    }
    // A control that was renamed or removed while its name stayed on the list fails here; the font
    // checks alone would not notice the stale name.
    for (const QString &name : std::as_const(skipped))
        QVERIFY2(present.contains(name), qPrintable(name + QStringLiteral(" is not a control")));

    // After loading, the controls may all show the same family, so a skipped control could not be
    // told from a changed one. A font set on the control itself also isn't replaced by one its
    // parent receives later, so each control shows whether the pass touched it.
    for (QWidget *control : WindowAndControls(form.get()))
        control->setFont(QFont(kOwnFamily));
    FontPass(form.get(), skipped);
    for (QWidget *control : WindowAndControls(form.get())) {
        const bool passedOver = skipped.contains(control->objectName());
        QVERIFY2(control->font().family() == (passedOver ? kOwnFamily : kInterfaceFontFamily),
            qPrintable(control->objectName()));
    }
}

QTEST_MAIN(TestFontPass)
#include "test_fontpass.moc"

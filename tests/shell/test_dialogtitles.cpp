/*
 * Builds the client's dialogs on one main window, once per language, and compares their titles and
 * window flags with fixed captions. A separate test runs the startup window's load and checks the
 * application display name it leaves behind. That name is global to the process, so each of the
 * two tests sets it before relying on it. Expected titles and built dialogs are matched by
 * position only, so a dialog added to one list needs its caption at the same place in the other.
 */
#include "about/ui/aboutbox.h"
#include "access/ui/designatedchannelform.h"
#include "access/ui/loginform.h"
#include "access/ui/passwordform.h"
#include "audio/playerchoice.h"
#include "core/loginstate.h"
#include "desktop/fakedesktop.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/settingsform.h"
#include "shell/ui/startupwindow.h"

#include "../support/testcontext.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// Every dialog has a title bar that says whose it is: its caption, to which the desktop adds the
// program's display name ("Settings — Melkrado Record System Client"), the main window's caption
// in the language the client's start chose; the main window's own title gets nothing added.
class TestDialogTitles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startGivesTheProgramsName();
    void everyDialogHasItsCaptionInATitleBar_data();
    void everyDialogHasItsCaptionInATitleBar();

private:
    LoginState m_login;
    PlayerChoice m_player;
    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
};

void TestDialogTitles::initTestCase()
{
    // Sends the standard writable locations to Qt's test folders, so the windows built below don't
    // work on the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestDialogTitles::startGivesTheProgramsName()
{
    // Clears a name set earlier, which could otherwise satisfy the comparison without load having
    // done anything.
    QGuiApplication::setApplicationDisplayName(QString());
    StartupWindow splash(m_desktop, m_login, m_dir.filePath(QStringLiteral("client.lock")));
    QVERIFY(splash.load(m_dir.path()));
    QCOMPARE(QGuiApplication::applicationDisplayName(),
        CatalogueTextIn(splash.context()->texts.language(), UiTexts::kProgramTitleOffset));
}

void TestDialogTitles::everyDialogHasItsCaptionInATitleBar_data()
{
    QTest::addColumn<int>("language");
    // The query, settings, password change, designated channel and About captions, and the
    // login form, which has no caption of its own and shows the program's title.
    QTest::addColumn<QStringList>("titles");
    // The captions are literals rather than catalogue lookups, so a changed or misplaced catalogue
    // text fails the row.
    QTest::newRow("Simplified Chinese")
        << int(kSimplifiedChineseBase)
        << QStringList { "综合查询", "设置", "修改密码", "设置指定通道", "关于",
               "Melkrado项目组电话录音系统客户查听端" };
    QTest::newRow("Traditional Chinese")
        << int(kTraditionalChineseBase)
        << QStringList { "綜合查詢", "設定", "修改密碼", "設定指定通道", "關於",
               "Melkrado專案組電話錄音系統客戶查聽端" };
    QTest::newRow("English") << int(kEnglishBase)
                             << QStringList { "GeneralEnquiry", "Settings", "ModifyPassword",
                                    "Setting designated channel", "About",
                                    "Melkrado Record System Client" };
}

void TestDialogTitles::everyDialogHasItsCaptionInATitleBar()
{
    QFETCH(int, language);
    QFETCH(QStringList, titles);
    const ClientContext context
        = TestContext(m_desktop, m_dir.path() + u'/', LanguageBlock(language));
    QGuiApplication::setApplicationDisplayName(context.texts.programTitle());
    MainWindow mainWindow(context, m_login, m_player);
    // Declared after the main window, so the dialogs are deleted first and leave their parent's
    // child list before the parent goes.
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.push_back(std::make_unique<QueryForm>(context, mainWindow, m_login, &mainWindow));
    dialogs.push_back(std::make_unique<SettingsForm>(context, m_player, &mainWindow));
    dialogs.push_back(std::make_unique<PasswordForm>(context, &mainWindow));
    dialogs.push_back(std::make_unique<DesignatedChannelForm>(context, m_login, &mainWindow));
    dialogs.push_back(std::make_unique<AboutBox>(context, &mainWindow));
    dialogs.push_back(
        std::make_unique<LoginForm>(context, m_login, LoginPurpose::AdminLogin, &mainWindow));
    // Has to pass before the loop, which indexes titles by dialog position.
    QCOMPARE(int(dialogs.size()), titles.size());
    for (size_t i = 0; i < dialogs.size(); ++i) {
        QWidget *dialog = dialogs[i].get();
        const QString name = dialog->objectName();
        // windowTitle() returns the caption as it was set, without the display name the desktop
        // appends.
        QCOMPARE(dialog->windowTitle(), titles[int(i)]);
        // These widgets have a parent, so without a window flag they would be drawn inside the
        // main window.
        QVERIFY2(dialog->isWindow(), qPrintable(name));
        QVERIFY2(dialog->windowFlags() & Qt::WindowTitleHint, qPrintable(name));
        QVERIFY2(!(dialog->windowFlags() & Qt::FramelessWindowHint), qPrintable(name));
    }
}

QTEST_MAIN(TestDialogTitles)
#include "test_dialogtitles.moc"

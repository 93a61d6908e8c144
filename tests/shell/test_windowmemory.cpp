#include "audio/playerchoice.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "desktop/fakedesktop.h"
#include "records/recordcolumns.h"
#include "records/ui/recordgridview.h"
#include "shell/ui/mainwindow.h"

#include "../support/testcontext.h"
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>

#include <QtTest>

class TestWindowMemory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void placeAndWidthsComeBackInTheNextRun();
    void placeNoScreenShowsIsNotUsed_data();
    void placeNoScreenShowsIsNotUsed();

private:
    ClientContext context() { return TestContext(m_desktop, m_folder.path() + QLatin1Char('/')); }
    QRect centredPlace(const QSize &size) const;

    FakeDesktop m_desktop;
    QTemporaryDir m_home; // the per-user settings of this test alone
    QTemporaryDir m_folder;
    LoginState m_login;
    PlayerChoice m_player;
};

void TestWindowMemory::initTestCase()
{
    // Not the shared test-mode folder: windows of other tests, closed meanwhile, write there.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
}

void TestWindowMemory::init()
{
    QFile::remove(m_home.filePath(SettingsStore::kProgramTitle + QStringLiteral("/settings.ini")));
}

QRect TestWindowMemory::centredPlace(const QSize &size) const
{
    QRect place(QPoint(), size);
    place.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return place;
}

void TestWindowMemory::placeAndWidthsComeBackInTheNextRun()
{
    const QRect place(12, 8, 770, 585);
    QList<int> widths;
    {
        MainWindow first(context(), m_login, m_player);
        QCOMPARE(first.recordGrid->userColumnWidths(), QList<int>(9, 0));
        first.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.setGeometry(place);
        QTRY_COMPARE(first.geometry(), place);
        // The user drags two borders; the next search's layout keeps them.
        first.recordGrid->horizontalHeader()->resizeSection(RecordColumns::UserNumber, 151);
        first.recordGrid->horizontalHeader()->resizeSection(RecordColumns::Ext, 47);
        first.recordGrid->resetGrid();
        QCOMPARE(first.recordGrid->columnWidth(RecordColumns::UserNumber), 151);
        widths = first.recordGrid->userColumnWidths();
        QVERIFY(first.close());
    }
    QCOMPARE(widths, QList<int>({ 0, 151, 0, 0, 0, 0, 0, 47, 0 }));

    MainWindow next(context(), m_login, m_player);
    QCOMPARE(next.recordGrid->columnWidth(RecordColumns::UserNumber), 151);
    QCOMPARE(next.recordGrid->columnWidth(RecordColumns::Ext), 47);
    QCOMPARE(next.recordGrid->userColumnWidths(), widths);
    next.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QTRY_COMPARE(next.geometry(), place);
    QCOMPARE(next.recordGrid->columnWidth(RecordColumns::UserNumber), 151);
    QVERIFY(next.close());
}

void TestWindowMemory::placeNoScreenShowsIsNotUsed_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("on a screen no longer there") << "5000,4000,770,585,0";
    QTest::newRow("title bar above the screen") << "10,-500,770,585,0";
    QTest::newRow("hardly a corner on the screen") << "-700,10,770,585,0";
    QTest::newRow("garbage") << "12,x,770,585,0";
    QTest::newRow("no size") << "12,8,0,585,0";
}

// The window opens centred instead, where the user sees it.
void TestWindowMemory::placeNoScreenShowsIsNotUsed()
{
    QFETCH(QString, stored);
    context().settings.writeUserSetting(SettingsStore::kProgramTitle,
        SettingsStore::kSettingsSection, QStringLiteral("MainWindowPlace"), stored);
    MainWindow window(context(), m_login, m_player);
    const QSize size = window.size();
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.pos(), centredPlace(size).topLeft());
    window.close();
}

QTEST_MAIN(TestWindowMemory)
#include "test_windowmemory.moc"

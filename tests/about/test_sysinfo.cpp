/*
 * Checks which program StartSysInfo starts and when it tells the user that none is available. A
 * test sets the programs on the fake PATH and the result of a start, calls StartSysInfo once, then
 * reads the outcome through started() and toldUnavailable(). All tests share one FakeDesktop, so
 * init() restores an empty PATH and successful starts.
 */
#include "about/abouttexts.h"
#include "about/sysinfo.h"
#include "desktop/fakedesktop.h"

#include <QHash>
#include <QtTest>

class TestSysInfo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void versionTextComesFromTheProgramsVersion();
    void startsTheFirstProgramOnThePath_data();
    void startsTheFirstProgramOnThePath();
    void failedStartTellsTheUser();

private:
    QStringList started() const;
    bool toldUnavailable() const;

    FakeDesktop m_desktop;
};

void TestSysInfo::init()
{
    m_desktop.clearCalls();
    m_desktop.setProgramsOnPath({});
    m_desktop.setStartProgramResult(true);
}

void TestSysInfo::cleanup() { }

// Gives one entry for each attempt, failed ones included, with its arguments joined by blanks.
QStringList TestSysInfo::started() const
{
    QStringList programs;
    for (const FakeDesktop::Call &call : m_desktop.callsTo("startProgram"))
        programs.append(call.arguments.join(' '));
    return programs;
}

// False for no message box and also for two or more, so a test that expects silence has to check
// the count as well.
bool TestSysInfo::toldUnavailable() const
{
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    return boxes.size() == 1
        && boxes[0].arguments == QStringList({ "此时系统信息不可用", "0", "Vi_Rovaru", "0" });
}

void TestSysInfo::versionTextComesFromTheProgramsVersion()
{
    // Ties the literal to the build's version macro, so both must change together when the version
    // does.
    QCOMPARE(VersionText(), QString("Version 2.2.3"));
    QCOMPARE(VersionText(), QStringLiteral("Version " MELKRADO_PROJECT_VERSION));
}

void TestSysInfo::startsTheFirstProgramOnThePath_data()
{
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all three") << QStringList { "hardinfo", "kinfocenter", "gnome-system-monitor" }
                               << QStringList { "/usr/bin/hardinfo" };
    QTest::newRow("last two") << QStringList { "kinfocenter", "gnome-system-monitor" }
                              << QStringList { "/usr/bin/kinfocenter" };
    QTest::newRow("last only") << QStringList { "gnome-system-monitor" }
                               << QStringList { "/usr/bin/gnome-system-monitor" };
    QTest::newRow("none") << QStringList {} << QStringList {};
}

void TestSysInfo::startsTheFirstProgramOnThePath()
{
    QFETCH(QStringList, onPath);
    QFETCH(QStringList, expected);
    // A hash keeps no order, so the preference for hardinfo, then kinfocenter, can only come from
    // StartSysInfo.
    QHash<QString, QString> programs;
    for (const QString &name : onPath)
        programs.insert(name, "/usr/bin/" + name);
    m_desktop.setProgramsOnPath(programs);
    StartSysInfo(m_desktop);
    QCOMPARE(started(), expected);
    QCOMPARE(toldUnavailable(), expected.isEmpty());
    QCOMPARE(m_desktop.countOf("messageBox"), expected.isEmpty() ? 1 : 0);
}

void TestSysInfo::failedStartTellsTheUser()
{
    m_desktop.setProgramsOnPath({ { "hardinfo", "/usr/bin/hardinfo" } });
    m_desktop.setStartProgramResult(false);
    StartSysInfo(m_desktop);
    // The attempt is recorded although it fails, and the user gets the same message as with no
    // program found.
    QCOMPARE(started(), QStringList({ "/usr/bin/hardinfo" }));
    QVERIFY(toldUnavailable());
}

QTEST_APPLESS_MAIN(TestSysInfo)
#include "test_sysinfo.moc"

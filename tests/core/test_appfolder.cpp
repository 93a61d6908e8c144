/*
 * Checks where the program keeps its files: in its own folder if it can write there, otherwise in
 * the user's data folder. Both results end in exactly one slash. HOME is redirected before any
 * test runs, so the user's real folders stay untouched.
 */
#include "core/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestAppFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writableProgramFolder_data();
    void writableProgramFolder();
    void unwritableProgramFolder_data();
    void unwritableProgramFolder();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_program;
};

void TestAppFolder::initTestCase()
{
    QVERIFY(m_home.isValid() && m_program.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // The application name is part of the user data path, so it must be set before that path is
    // asked for.
    QCoreApplication::setApplicationName(QStringLiteral("melkrado-appfolder-test"));
}

void TestAppFolder::writableProgramFolder_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("without trailing slash") << QString();
    QTest::newRow("with trailing slash") << QStringLiteral("/");
}

void TestAppFolder::writableProgramFolder()
{
    QFETCH(QString, suffix);
    QCOMPARE(ResolveAppFolder(m_program.path() + suffix), m_program.path() + QLatin1Char('/'));
    // The write probe leaves nothing behind.
    QCOMPARE(
        QDir(m_program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

void TestAppFolder::unwritableProgramFolder_data()
{
    QTest::addColumn<QString>("programFolder");
    // Root writes through permission bits, so these folders are unwritable by their nature.
    QTest::newRow("kernel folder") << QStringLiteral("/proc");
    QTest::newRow("missing folder") << m_program.filePath(QStringLiteral("missing"));
    // An existing path that is no folder: this source file itself.
    QTest::newRow("a file") << QFINDTESTDATA("test_appfolder.cpp");
    QTest::newRow("empty") << QString();
}

void TestAppFolder::unwritableProgramFolder()
{
    QFETCH(QString, programFolder);
    const QString userFolder
        = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Stops the test before the removal below if the path lies outside the temporary home.
    QVERIFY(userFolder.startsWith(m_home.path()));
    // With the folder gone, the last check proves that ResolveAppFolder() creates it.
    QDir(userFolder).removeRecursively();

    QCOMPARE(ResolveAppFolder(programFolder), userFolder + QLatin1Char('/'));
    QVERIFY(QFileInfo(userFolder).isDir());
}

QTEST_APPLESS_MAIN(TestAppFolder)
#include "test_appfolder.moc"

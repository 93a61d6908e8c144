/*
 * Tests what the client settles before any window appears: the language, the player settings, and
 * whether this copy may run beside another. The language and player tests are data-driven: a row
 * may put a settings file into a temporary folder, which is then read back through SettingsStore.
 * That folder and the fake desktop are shared by the whole run, so init() deletes the settings
 * file before each row. The lock tests let several SingleInstance objects in one process play
 * separate copies. Each takes its own lock file name, because init() clears no locks.
 */
#include "audio/playbacksettings.h"
#include "audio/playerchoice.h"
#include "desktop/fakedesktop.h"
#include "shell/ui/singleinstance.h"
#include "shell/ui/startupvalues.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void languageChoice_data();
    void languageChoice();
    void languageFromSettingsFileOrLocale_data();
    void languageFromSettingsFileOrLocale();
    void playerSettings_data();
    void playerSettings();
    void secondCopyIsRefusedAndFirstKeepsItsLock();
    void lockOfACrashedCopyIsTakenOver();
    void lockFreedAtExitLetsTheNextCopyStart();
    void lockThatCannotBeMadeLetsTheCopyStart();

private:
    QString m_folder; // the program folder, ending in "/"
    void writeIni(const QByteArray &contents);

    QTemporaryDir m_dir;
    FakeDesktop m_desktop;
};

void TestStartup::init()
{
    // SettingsStore and the file helpers here append names directly to this string, so the closing
    // slash must be part of it.
    m_folder = m_dir.path() + QLatin1Char('/');
    // Qt Test calls init() before every data row too. Without this removal a "no file" row would
    // read the settings of the row before it.
    QFile::remove(m_folder + QStringLiteral("RECini.ini"));
}

void TestStartup::cleanup() { }

void TestStartup::writeIni(const QByteArray &contents)
{
    // The file closes when this function returns, so the contents are on disk before the caller
    // reads them. A failed QVERIFY leaves only this helper: the test is marked as failed, but its
    // caller goes on.
    QFile file(m_folder + QStringLiteral("RECini.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

void TestStartup::languageChoice_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("localeIdentifier");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("base");
    // An exact name wins over the locale. The next row shows it: "Chinese(Traditional)" with the
    // PRC identifier 2052 gives 2000, where the locale alone would give 1000.
    QTest::newRow("simplified by name")
        << "Chinese(Simplified)" << 1033 << "Chinese(Simplified)" << 1000;
    QTest::newRow("traditional by name")
        << "Chinese(Traditional)" << 2052 << "Chinese(Traditional)" << 2000;
    QTest::newRow("english by name") << "English" << 2052 << "English" << 3000;
    // Names are matched by exact case. Were case ignored, "ENGLISH" would give 3000; instead the
    // setting becomes "Auto" and 2052 decides, giving 1000.
    QTest::newRow("capitals fall back") << "ENGLISH" << 2052 << "Auto" << 1000;
    QTest::newRow("lower case falls back") << "chinese(simplified)" << 1028 << "Auto" << 2000;
    // The value is not trimmed before it is matched, so one leading blank is enough to hand the
    // choice to the locale: 5124 gives 2000.
    QTest::newRow("blank around falls back") << " English" << 5124 << "Auto" << 2000;
    QTest::newRow("Auto, PRC") << "Auto" << 2052 << "Auto" << 1000;
    QTest::newRow("Auto, Taiwan") << "Auto" << 1028 << "Auto" << 2000;
    QTest::newRow("empty, Hong Kong") << "" << 3076 << "Auto" << 2000;
    QTest::newRow("Auto, Macao") << "Auto" << 5124 << "Auto" << 2000;
    // Singapore gets English, not Simplified Chinese: under "Auto" only particular Chinese locales
    // lead to a Chinese block.
    QTest::newRow("Auto, Singapore") << "Auto" << 4100 << "Auto" << 3000;
    QTest::newRow("other text, German") << "Deutsch" << 1031 << "Auto" << 3000;
}

void TestStartup::languageChoice()
{
    QFETCH(QString, value);
    QFETCH(int, localeIdentifier);
    QFETCH(QString, setting);
    QFETCH(int, base);
    const LanguageChoice choice = ChooseLanguage(value, localeIdentifier);
    QCOMPARE(choice.languageSetting, setting);
    QCOMPARE(int(choice.language), base);
}

void TestStartup::languageFromSettingsFileOrLocale_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("base");
    // An empty byte array stands for no settings file at all, which differs from the later row
    // whose file exists but has an empty value.
    QTest::newRow("no file, zh_HK") << QByteArray() << "zh_HK"
                                    << "Auto" << 2000;
    QTest::newRow("no file, zh_SG") << QByteArray() << "zh_SG"
                                    << "Auto" << 3000;
    QTest::newRow("no file, zh_CN") << QByteArray() << "zh_CN"
                                    << "Auto" << 1000;
    QTest::newRow("no file, zh_TW") << QByteArray() << "zh_TW"
                                    << "Auto" << 2000;
    QTest::newRow("no file, zh_MO") << QByteArray() << "zh_MO"
                                    << "Auto" << 2000;
    QTest::newRow("no file, en_US") << QByteArray() << "en_US"
                                    << "Auto" << 3000;
    QTest::newRow("Auto, zh_HK") << QByteArray("[Language]\nAuto=Auto\n") << "zh_HK"
                                 << "Auto" << 2000;
    QTest::newRow("empty, zh_HK") << QByteArray("[Language]\nAuto=\n") << "zh_HK"
                                  << "Auto" << 2000;
    QTest::newRow("file names English, zh_CN")
        << QByteArray("[Language]\nAuto=English\n") << "zh_CN"
        << "English" << 3000;
    // Section and key are found whatever their case, unlike the value, which must match exactly.
    // The locale en_US would give "Auto" and 3000, so 2000 can only come from the file.
    QTest::newRow("section and key in other case")
        << QByteArray("[LANGUAGE]\nauto=Chinese(Traditional)\n") << "en_US"
        << "Chinese(Traditional)" << 2000;
}

void TestStartup::languageFromSettingsFileOrLocale()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, locale);
    QFETCH(QString, setting);
    QFETCH(int, base);
    if (!ini.isEmpty())
        writeIni(ini);
    // The fake desktop keeps its locale from row to row, so each row must set its own before
    // LoadLanguage asks for it.
    m_desktop.setSystemLocaleName(locale);
    const LanguageChoice choice = LoadLanguage(SettingsStore(m_folder), m_desktop);
    QCOMPARE(choice.languageSetting, setting);
    QCOMPARE(int(choice.language), base);
}

void TestStartup::playerSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("no file") << QByteArray() << 0 << "";
    // Blanks around the path are dropped, so the expected path has none although the file has two
    // on each side.
    QTest::newRow("other player with blanks")
        << QByteArray("[Mp_palyFileType]\nValue=2\n[Mp_nameStr]\nValue=  /opt/play/bin/player  \n")
        << 2 << "/opt/play/bin/player";
    // Text that is no number counts as 0, the same type as with no file; the digit in "x1" is not
    // picked out.
    QTest::newRow("type not a number") << QByteArray("[Mp_palyFileType]\nValue=x1\n") << 0 << "";
    // The slash and 160 letters make 161 characters, past the 150 named by the row, so a cut at
    // that length would show in the comparison.
    const QByteArray longPath = "/" + QByteArray(160, 'p');
    QTest::newRow("150 characters or more kept whole") << QByteArray(
        "[Mp_nameStr]\nValue=" + longPath + "\n") << 0 << QString::fromLatin1(longPath);
}

void TestStartup::playerSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, type);
    QFETCH(QString, path);
    if (!ini.isEmpty())
        writeIni(ini);
    const PlayerChoice player = PlayerChoice::Read(PlaybackSettings(SettingsStore(m_folder)));
    QCOMPARE(player.type, type);
    QCOMPARE(player.otherPlayerPath, path);
}

void TestStartup::secondCopyIsRefusedAndFirstKeepsItsLock()
{
    const QString lockPath = m_dir.filePath(QStringLiteral("client.lock"));
    SingleInstance running(lockPath);
    QVERIFY(running.acquire());

    // The refusal comes from the lock file itself, so a second object in the same process is
    // turned away as another process would be.
    SingleInstance second(lockPath);
    QVERIFY(!second.acquire());
    QVERIFY(!second.isHeld());
    // A plain lock file attempt with the default stale time fails the same way.
    QLockFile other(lockPath);
    // A wait of 0 makes a single attempt and returns at once. The error checked next tells a lock
    // held by someone else from a file that could not be created.
    QVERIFY(!other.tryLock(0));
    QCOMPARE(other.error(), QLockFile::LockFailedError);

    // The failed attempts must leave the first copy's file alone. If one of them removed or
    // rewrote it, a third copy could start, so the file and the process id in it are checked too.
    QVERIFY(running.isHeld());
    QVERIFY(QFile::exists(lockPath));
    qint64 owner = 0;
    QVERIFY(other.getLockInfo(&owner, nullptr, nullptr));
    QCOMPARE(owner, QCoreApplication::applicationPid());
}

void TestStartup::lockOfACrashedCopyIsTakenOver()
{
    const QString lockPath = m_dir.filePath(QStringLiteral("crashed.lock"));
    // A real lock file whose owner has since ended, as a crash leaves it.
    QByteArray contents;
    {
        QLockFile lock(lockPath);
        QVERIFY(lock.tryLock(0));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The contents must be read while the lock is held, because unlock() deletes the file.
        contents = file.readAll();
        lock.unlock();
    }
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    // The id has to be taken while QProcess still knows it, as it is 0 after the process has
    // finished. Waiting for the end then makes sure that no process with this id is left running.
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // The first line of a lock file is the owner's process id. Only that line is swapped:
    // "4321\napp\nhost\n" with a dead process 4400 becomes "4400\napp\nhost\n". The host name must
    // stay, since QLockFile can judge a process id only on its own machine.
    contents.replace(0, contents.indexOf('\n'), QByteArray::number(deadPid));
    QFile file(lockPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing writes out the buffered contents; otherwise acquire() could find an empty file
    // instead of the dead owner's.
    file.close();

    SingleInstance next(lockPath);
    QVERIFY(next.acquire());
    qint64 owner = 0;
    // The probe never locks; it only reads who owns the file, which must now be this process
    // instead of the dead one.
    QLockFile probe(lockPath);
    QVERIFY(probe.getLockInfo(&owner, nullptr, nullptr));
    QCOMPARE(owner, QCoreApplication::applicationPid());
}

void TestStartup::lockFreedAtExitLetsTheNextCopyStart()
{
    const QString lockPath = m_dir.filePath(QStringLiteral("exit.lock"));
    {
        // The inner block ends the first copy's life: its destructor gives up the lock and removes
        // the file, with no explicit release call.
        SingleInstance first(lockPath);
        QVERIFY(first.acquire());
    }
    QVERIFY(!QFile::exists(lockPath));
    SingleInstance next(lockPath);
    QVERIFY(next.acquire());
}

void TestStartup::lockThatCannotBeMadeLetsTheCopyStart()
{
    // A folder where the lock file belongs, and a folder no one can write: no copy runs.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.lock")));
    SingleInstance blocked(m_dir.filePath(QStringLiteral("folder.lock")));
    // A true result means that the copy may start, not that it holds the lock. When the lock
    // cannot be made, isHeld() stays false and problem() says why, naming the path.
    QVERIFY(blocked.acquire());
    QVERIFY(!blocked.isHeld());
    QVERIFY2(
        blocked.problem().contains(QStringLiteral("folder.lock")), qPrintable(blocked.problem()));
    // The parent folders are not created on demand, so this ends as the blocked case does: the
    // copy starts and a problem is reported.
    SingleInstance missing(m_dir.filePath(QStringLiteral("no/such/folder/client.lock")));
    QVERIFY(missing.acquire());
    QVERIFY(!missing.problem().isEmpty());
    // Each program folder has its lock: one copy per settings folder, whatever else differs.
    QCOMPARE(SingleInstance::lockFilePathIn(QStringLiteral("/opt/rec/")),
        QStringLiteral("/opt/rec/melkrado-client.lock"));
}

// No application object is created. The tests need no event loop, and applicationPid() is static,
// so it works without one.
QTEST_APPLESS_MAIN(TestStartup)
#include "test_startup.moc"

/*
 * Checks the two places where settings are kept: an INI file in the program folder, and one file
 * per application under the user's configuration folder. The tests write through SettingsStore and
 * read back through it, or look at the file's bytes and mode where the stored form matters. A
 * temporary home, set up once before the tests, stands in for the user's own, and init() gives
 * each test a new program folder and an empty configuration folder. UserStore is used directly for
 * file paths and for the names it refuses.
 */
#include "core/settingsstore.h"
#include "core/userstore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// The stored names, spelt as the files and the per-user store keep them.
namespace {
const QString kLanguageSection = QStringLiteral("Language");
const QString kLanguageKey = QStringLiteral("Auto");
const QString kPlayerTypeSection = QStringLiteral("Mp_palyFileType");
const QString kOtherPlayerSection = QStringLiteral("Mp_nameStr");
const QString kValueKey = QStringLiteral("Value");
const QString kQCheckSection = QStringLiteral("QCheck");
const QString kCheckKeyPrefix = QStringLiteral("Check");
const QString kQuerySection = QStringLiteral("Query");
const QString kDatatime1Key = QStringLiteral("Datatime1");
const QString kVoiceTypeKey = QStringLiteral("VoiceType");
const QString kPassKey = QStringLiteral("Pass");
const QString kChannelKey = QStringLiteral("Channel");
const QString kFtimeKey = QStringLiteral("Ftime");
const QString kHatpKey = QStringLiteral("Hatp");
constexpr int kLanguageCapacity = 100;
// A capacity counts one place more than the text it lets through: 30 gives at most 29 characters,
// as iniCapacities() shows.
constexpr int kQueryCapacity = 30;
} // namespace

namespace {

// Permission bits with the set-id and sticky bits, without the file type; -1 when the file cannot
// be examined, which equals no real mode.
int FileMode(const QString &path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void iniDefaultsWithoutFile();
    void iniWritesGoToAppFolder();
    void iniCapacities();
    void iniWriteIntoUnwritableFolderIsIgnored();
    void userSettingFileAndMode();
    void userSettingKeysIgnoreCase();
    void userSettingTightensLooseFile();
    void userSettingsOfApplicationsApart();
    void userSettingRefusesInjectedLines();
    void userStoreRefusesPathLikeNames_data();
    void userStoreRefusesPathLikeNames();

private:
    // Builds a new store on each call, so a change of m_folder counts from the next call on.
    SettingsStore settings() const { return SettingsStore(m_folder); }
    QString m_folder; // the program folder, ending in "/"
    // Asked anew each time because the answer depends on HOME and on the test mode, both set in
    // initTestCase().
    QString configFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }

    // Kept for the whole run, unlike the program folder, which init() replaces before each test.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_appFolder;
};

void TestSettingsStore::initTestCase()
{
    // A home of our own keeps parallel test programs out of each other's settings.
    QVERIFY(m_home.isValid());
    // Must come before the configuration folder is first used, as the standard paths are derived
    // from HOME.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // init() deletes this folder with all its contents, so the run must not go on unless it lies
    // inside the temporary home.
    QVERIFY(configFolder().startsWith(m_home.path()));
}

void TestSettingsStore::init()
{
    m_appFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_appFolder->isValid());
    m_folder = m_appFolder->path() + QLatin1Char('/');
    // The home is shared by the tests, so values stored by the one before would otherwise still be
    // found.
    QDir(configFolder()).removeRecursively();
}

void TestSettingsStore::iniDefaultsWithoutFile()
{
    QCOMPARE(settings().readIniText(kLanguageSection, kLanguageKey, QString(), kLanguageCapacity),
        QString());
    QCOMPARE(settings().readIniInt(kPlayerTypeSection, kValueKey, 0), 0);
    QCOMPARE(settings().readIniText(kOtherPlayerSection, kValueKey, QString()), QString());
    QCOMPARE(settings().readIniInt(kQCheckSection, kCheckKeyPrefix + QLatin1Char('3'), 0), 0);
    QCOMPARE(settings().readIniText(
                 kQuerySection, kVoiceTypeKey, QStringLiteral("*.TS2"), kQueryCapacity),
        QStringLiteral("*.TS2"));
    // Reading must not create the file as a side effect.
    QVERIFY(!QFileInfo::exists(m_folder + SettingsStore::kIniFileName));
}

void TestSettingsStore::iniWritesGoToAppFolder()
{
    settings().writeIniText(kLanguageSection, kLanguageKey, QStringLiteral("English"));
    settings().writeIniText(kPlayerTypeSection, kValueKey, QString::number(2));
    // Written as "check1" and read below as "Check1": key names match whatever their case, and so
    // do section names.
    settings().writeIniText(kQCheckSection, QStringLiteral("check1"), QStringLiteral("1"));
    // The file name is spelt out here instead of taken from the constant, so a change of the
    // constant shows up as a failure.
    QVERIFY(QFileInfo::exists(m_appFolder->filePath(QStringLiteral("RECini.ini"))));
    QCOMPARE(settings().readIniText(
                 QStringLiteral("language"), QStringLiteral("AUTO"), QString(), kLanguageCapacity),
        QStringLiteral("English"));
    QCOMPARE(settings().readIniInt(kPlayerTypeSection, kValueKey, 0), 2);
    QCOMPARE(settings().readIniInt(kQCheckSection, QStringLiteral("Check1"), 0), 1);
}

void TestSettingsStore::iniCapacities()
{
    // 160 characters in all, the slash and 159 letters, well above both capacities used in these
    // tests.
    const QString longPath = QLatin1Char('/') + QString(159, QLatin1Char('p'));
    // The two leading spaces do not come back: the read below expects the path alone.
    settings().writeIniText(kOtherPlayerSection, kValueKey, QStringLiteral("  ") + longPath);
    // The text has 33 characters, 19 for the date and time and 14 after them, so a read with
    // capacity 30 cuts it to 29.
    settings().writeIniText(
        kQuerySection, kDatatime1Key, QStringLiteral("2024-03-05 10:11:12 and more text"));
    // Text that does not start with a number reads as 0; the 1 after the letter is not picked up.
    settings().writeIniText(kQCheckSection, QStringLiteral("Check0"), QStringLiteral("x1"));
    // Read without a capacity, the whole value comes back.
    QCOMPARE(settings().readIniText(kOtherPlayerSection, kValueKey, QString()), longPath);
    QCOMPARE(
        settings().readIniText(kQuerySection, kDatatime1Key, QString(), kQueryCapacity).size(), 29);
    QCOMPARE(settings().readIniInt(kQCheckSection, QStringLiteral("Check0"), 0), 0);
}

void TestSettingsStore::iniWriteIntoUnwritableFolderIsIgnored()
{
    const QString plainFile = m_appFolder->filePath(QStringLiteral("file"));
    QFile file(plainFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A path below a plain file can be neither created nor opened, even by root, for whom
    // permission bits would not block the write. init() sets the folder anew for the next test.
    m_folder = plainFile + QLatin1Char('/');
    settings().writeIniText(kLanguageSection, kLanguageKey, QStringLiteral("English"));
    QCOMPARE(settings().readIniText(
                 kLanguageSection, kLanguageKey, QStringLiteral("d"), kLanguageCapacity),
        QStringLiteral("d"));
    // The failed write must not have touched the plain file that stands in the folder's place.
    QCOMPARE(QFileInfo(plainFile).size(), 0);
}

void TestSettingsStore::userSettingFileAndMode()
{
    QCOMPARE(settings().readUserSetting(SettingsStore::kPasswordApplication,
                 SettingsStore::kSettingsSection, kChannelKey, QString()),
        QString());
    settings().writeUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, kChannelKey, QStringLiteral("07"));
    // The path is written out so that the place of existing users' settings cannot move unnoticed.
    const QString file = configFolder() + QStringLiteral("/rudaDodi/settings.ini");
    QCOMPARE(UserStore(SettingsStore::kPasswordApplication).filePath(), file);
    // Compares the exact bytes: no spaces around the equals sign, a plain newline after each line,
    // and the leading zero of the value kept.
    QCOMPARE(ReadBytes(file), QByteArray("[Settings]\nChannel=07\n"));
    // Only the owner may read or write the file.
    QCOMPARE(FileMode(file), 0600);
    QCOMPARE(settings().readUserSetting(SettingsStore::kPasswordApplication,
                 SettingsStore::kSettingsSection, kChannelKey, QString()),
        QStringLiteral("07"));
}

void TestSettingsStore::userSettingKeysIgnoreCase()
{
    // The search writes "hatp"; the query form reads "Hatp".
    settings().writeUserSetting(SettingsStore::kProgramTitle, SettingsStore::kSettingsSection,
        QStringLiteral("hatp"), QStringLiteral("/data/rec/"));
    QCOMPARE(settings().readUserSetting(SettingsStore::kProgramTitle,
                 SettingsStore::kSettingsSection, kHatpKey, QString()),
        QStringLiteral("/data/rec/"));
    // An empty value is stored as such and does not remove the entry: the next read gives the
    // empty text, not the default "d".
    settings().writeUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, kHatpKey, QString());
    QCOMPARE(settings().readUserSetting(SettingsStore::kProgramTitle,
                 SettingsStore::kSettingsSection, QStringLiteral("HATP"), QStringLiteral("d")),
        QString());
    // Counting without the first letter finds the key in either spelling, so a second entry
    // differing only in case would make the count 2.
    const QByteArray stored = ReadBytes(UserStore(SettingsStore::kProgramTitle).filePath());
    QCOMPARE(stored.count("atp="), 1); // one entry, not two
}

void TestSettingsStore::userSettingTightensLooseFile()
{
    const QString file = UserStore(SettingsStore::kProgramTitle).filePath();
    // init() removed the configuration folder, so it has to be made before a file can be put there
    // by hand.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile loose(file);
    QVERIFY(loose.open(QIODevice::WriteOnly));
    loose.write("[Settings]\nFtime=1\n");
    loose.close();
    // Sets the mode explicitly, so that the starting point does not depend on the umask of the
    // run.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);

    // An ordinary write to the existing file has to do both: replace the value 1 and narrow the
    // mode from 0644 to 0600.
    settings().writeUserSetting(SettingsStore::kProgramTitle, SettingsStore::kSettingsSection,
        kFtimeKey, QStringLiteral("0"));
    QCOMPARE(FileMode(file), 0600);
    QCOMPARE(settings().readUserSetting(SettingsStore::kProgramTitle,
                 SettingsStore::kSettingsSection, kFtimeKey, QString()),
        QStringLiteral("0"));
}

void TestSettingsStore::userSettingsOfApplicationsApart()
{
    settings().writeUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, kChannelKey, QStringLiteral("3"));
    // Same section and key but another application, then the same application but another section:
    // neither may see the stored 3.
    QCOMPARE(settings().readUserSetting(SettingsStore::kProgramTitle,
                 SettingsStore::kSettingsSection, kChannelKey, QStringLiteral("d")),
        QStringLiteral("d"));
    QCOMPARE(settings().readUserSetting(SettingsStore::kPasswordApplication,
                 QStringLiteral("Other"), kChannelKey, QStringLiteral("d")),
        QStringLiteral("d"));
}

void TestSettingsStore::userSettingRefusesInjectedLines()
{
    settings().writeUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, kChannelKey, QStringLiteral("1"));
    // Written out as it stands, this value would end the Channel line after the 2 and add a line
    // of its own that reads as a Pass entry.
    settings().writeUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, kChannelKey, QStringLiteral("2\nPass=forged"));
    QCOMPARE(settings().readUserSetting(SettingsStore::kPasswordApplication,
                 SettingsStore::kSettingsSection, kPassKey, QStringLiteral("d")),
        QStringLiteral("d"));
    // The write is refused as a whole: the earlier 1 stays and is not replaced by the part before
    // the line break.
    QCOMPARE(settings().readUserSetting(SettingsStore::kPasswordApplication,
                 SettingsStore::kSettingsSection, kChannelKey, QString()),
        QStringLiteral("1"));
}

void TestSettingsStore::userStoreRefusesPathLikeNames_data()
{
    QTest::addColumn<QString>("application");
    QTest::newRow("empty") << QString();
    QTest::newRow("parent") << QStringLiteral("..");
    // Seen from the configuration folder, this name would lead one level up, to the path checked
    // at the end of the test.
    QTest::newRow("climbing") << QStringLiteral("../escape");
    QTest::newRow("nested") << QStringLiteral("a/b");
}

void TestSettingsStore::userStoreRefusesPathLikeNames()
{
    QFETCH(QString, application);
    UserStore store(application);
    // An empty path marks a refused name. Writing then reports InvalidName, while reading quietly
    // gives the default.
    QVERIFY(store.filePath().isEmpty());
    QCOMPARE(store.write(SettingsStore::kSettingsSection, kChannelKey, QStringLiteral("1")).code,
        IniResult::InvalidName);
    QCOMPARE(store.read(SettingsStore::kSettingsSection, kChannelKey, QStringLiteral("d")),
        QStringLiteral("d"));
    // In test mode the configuration folder is .qttest/config under the home, so "../escape" would
    // have landed here.
    QVERIFY(!QFileInfo::exists(m_home.filePath(QStringLiteral(".qttest/escape"))));
}

QTEST_APPLESS_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"

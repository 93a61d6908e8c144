/*
 * Tests how the login password is read, compared and replaced. ReadStoredPassword returns the
 * stored text with its kind: Initial when nothing is stored, Plain for an old readable value,
 * Record for a hashed one. PasswordMatches compares typed text according to that kind, and
 * StorePassword writes a new record. The tests share two temporary folders, one for the per-user
 * store and one for the program's ini file, and init empties both places so that no test sees the
 * password of another.
 */
#include "access/accesssettings.h"
#include "access/base64.h"
#include "access/passwordrecord.h"
#include "access/passwordstore.h"
#include "core/settingsstore.h"
#include "core/userstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPasswordStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void initialPasswordWhenNothingStored_data();
    void initialPasswordWhenNothingStored();
    void initialPasswordIsAnInstallationSetting();
    void legacyPlainValueWorksUntilTheNextChange();
    void emptyPlainValueMatchesOnlyBlanks();
    void storedRecordMatchesTheTrimmedPassword();
    void twoStoresGiveTwoRecords();
    void damagedRecordMatchesNothing_data();
    void damagedRecordMatchesNothing();
    void storeFileIsPrivateAndHoldsNoPassword();
    void failedWriteIsReported();

private:
    QString m_folder; // the program folder, ending in "/"
    // Builds a new store on each call, so a value written through one object is read back through
    // another and not from the state of the first.
    SettingsStore settings() const { return SettingsStore(m_folder); }
    void writePass(const QString &value);
    QString storeFilePath() const;

    QTemporaryDir m_config;
    QTemporaryDir m_appFolder;
};

void TestPasswordStore::initTestCase()
{
    QVERIFY(m_config.isValid() && m_appFolder.isValid());
    // The per-user store lives below the configuration folder, so the tests get their own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

// Runs before each test and each data row. The results of the removals are ignored because the
// files are often not there yet.
void TestPasswordStore::init()
{
    m_folder = m_appFolder.path() + QLatin1Char('/');
    QFile::remove(storeFilePath());
    QFile::remove(m_folder + SettingsStore::kIniFileName);
}

// Writes the value as it stands, without StorePassword and its hashing. This is how the tests
// plant old plain values and damaged records.
void TestPasswordStore::writePass(const QString &value)
{
    settings().writeUserSetting(SettingsStore::kPasswordApplication,
        SettingsStore::kSettingsSection, QStringLiteral("Pass"), value);
}

// Asks the store itself for its path, so the tests follow it if the location or file name changes.
QString TestPasswordStore::storeFilePath() const
{
    return UserStore(SettingsStore::kPasswordApplication).filePath();
}

void TestPasswordStore::initialPasswordWhenNothingStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << "plumb" << true;
    QTest::newRow("blanks around") << "  plumb   " << true;
    QTest::newRow("capital") << "Plumb" << false;
    // Only spaces are trimmed from the ends; a tab counts as part of the password.
    QTest::newRow("tab is not a blank") << "plumb\t" << false;
    QTest::newRow("longer") << "plumbs" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPasswordStore::initialPasswordWhenNothingStored()
{
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    const StoredPassword stored = ReadStoredPassword(AccessSettings(settings()));
    QCOMPARE(stored.kind, StoredPassword::Initial);
    QCOMPARE(PasswordMatches(stored, typed), matches);
    // Reading and comparing must not create the store; the file appears only when a password is
    // saved.
    QVERIFY(!QFile::exists(storeFilePath()));
}

void TestPasswordStore::initialPasswordIsAnInstallationSetting()
{
    const QString section = QStringLiteral("Access");
    const QString key = QStringLiteral("InitialPassword");
    settings().writeIniText(section, key, QStringLiteral("  site pass "));
    QVERIFY(PasswordMatches(
        ReadStoredPassword(AccessSettings(settings())), QStringLiteral("site pass")));
    // The configured password replaces the built-in one and does not merely add a second that
    // works.
    QVERIFY(
        !PasswordMatches(ReadStoredPassword(AccessSettings(settings())), QStringLiteral("plumb")));

    // A blank setting must not open the login to an empty password.
    settings().writeIniText(section, key, QString());
    QVERIFY(
        PasswordMatches(ReadStoredPassword(AccessSettings(settings())), QStringLiteral("plumb")));
    QVERIFY(!PasswordMatches(ReadStoredPassword(AccessSettings(settings())), QString()));
}

// An old readable value is compared as text, with outer blanks ignored and case respected. Saving
// a new password replaces it with a record, after which the old one no longer matches.
void TestPasswordStore::legacyPlainValueWorksUntilTheNextChange()
{
    writePass(QStringLiteral("Old Pass"));
    StoredPassword stored = ReadStoredPassword(AccessSettings(settings()));
    QCOMPARE(stored.kind, StoredPassword::Plain);
    QVERIFY(PasswordMatches(stored, QStringLiteral(" Old Pass ")));
    QVERIFY(!PasswordMatches(stored, QStringLiteral("old pass")));
    QVERIFY(!PasswordMatches(stored, QStringLiteral("plumb")));

    QCOMPARE(StorePassword(AccessSettings(settings()), QStringLiteral("new one")).code,
        PasswordStoreResult::Ok);
    stored = ReadStoredPassword(AccessSettings(settings()));
    QCOMPARE(stored.kind, StoredPassword::Record);
    QVERIFY(PasswordMatches(stored, QStringLiteral("new one")));
    QVERIFY(!PasswordMatches(stored, QStringLiteral("Old Pass")));
}

void TestPasswordStore::emptyPlainValueMatchesOnlyBlanks()
{
    writePass(QString());
    const StoredPassword stored = ReadStoredPassword(AccessSettings(settings()));
    // A stored empty value is not the same as nothing stored. Its kind is Plain, so the initial
    // password does not apply and only input that trims to nothing matches.
    QCOMPARE(stored.kind, StoredPassword::Plain);
    QVERIFY(PasswordMatches(stored, QString()));
    QVERIFY(PasswordMatches(stored, QStringLiteral("    ")));
    QVERIFY(!PasswordMatches(stored, QStringLiteral("plumb")));
}

void TestPasswordStore::storedRecordMatchesTheTrimmedPassword()
{
    QCOMPARE(StorePassword(AccessSettings(settings()), QStringLiteral("  Pa ss  ")).code,
        PasswordStoreResult::Ok);
    const StoredPassword stored = ReadStoredPassword(AccessSettings(settings()));
    QCOMPARE(stored.kind, StoredPassword::Record);
    QVERIFY(PasswordMatches(stored, QStringLiteral("Pa ss")));
    QVERIFY(PasswordMatches(stored, QStringLiteral(" Pa ss ")));
    // Trimming touches the ends only: " Pa ss " becomes "Pa ss", but two blanks inside remain a
    // different password.
    QVERIFY(!PasswordMatches(stored, QStringLiteral("Pa  ss")));
    QVERIFY(!PasswordMatches(stored, QStringLiteral("plumb")));
    // The record's own text is not the password.
    QVERIFY(!PasswordMatches(stored, stored.text));
}

void TestPasswordStore::twoStoresGiveTwoRecords()
{
    QCOMPARE(StorePassword(AccessSettings(settings()), QStringLiteral("twice")).code,
        PasswordStoreResult::Ok);
    const StoredPassword first = ReadStoredPassword(AccessSettings(settings()));
    QCOMPARE(StorePassword(AccessSettings(settings()), QStringLiteral("twice")).code,
        PasswordStoreResult::Ok);
    const StoredPassword second = ReadStoredPassword(AccessSettings(settings()));
    // Each save draws a new salt, so the texts differ, yet both match because each record carries
    // the salt needed to repeat its hash.
    QVERIFY(first.text != second.text);
    QVERIFY(PasswordMatches(first, QStringLiteral("twice")));
    QVERIFY(PasswordMatches(second, QStringLiteral("twice")));
}

void TestPasswordStore::damagedRecordMatchesNothing_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("marker only") << "$argon2id$";
    QTest::newRow("salt not Base64") << "$argon2id$v=19$m=64,t=2$????????????????????????$"
                                        "nIfAaJi8GFFmabVKi5XTbmIpRklNelXCbzkaBAYGjBk=";
    // The memory value is in KiB and would come to about 93 TiB, far more than a login may ask
    // for.
    QTest::newRow("huge memory") << "$argon2id$v=19$m=99999999999,t=1$AAECAwQFBgcICQoLDA0ODw==$"
                                    "nIfAaJi8GFFmabVKi5XTbmIpRklNelXCbzkaBAYGjBk=";
}

void TestPasswordStore::damagedRecordMatchesNothing()
{
    QFETCH(QString, value);
    writePass(value);
    const StoredPassword stored = ReadStoredPassword(AccessSettings(settings()));
    // The kind stays Record although the text cannot be parsed. If it fell back to Plain, typing
    // the stored text would log in, and if it fell back to Initial, the built-in password would;
    // the loop below tries both, and an empty input too.
    QCOMPARE(stored.kind, StoredPassword::Record);
    for (const QString &typed : { QString(), QStringLiteral("plumb"), value })
        QVERIFY(!PasswordMatches(stored, typed));
}

void TestPasswordStore::storeFileIsPrivateAndHoldsNoPassword()
{
    const QString password = QStringLiteral("Hunter2-secret");
    QCOMPARE(StorePassword(AccessSettings(settings()), password).code, PasswordStoreResult::Ok);
    QFile file(storeFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Qt reports the rights of the owner and, separately, those of the current user. The second
    // set is masked out, and what remains must be exactly read and write for the owner, so a right
    // for group or others fails the test.
    QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray content = file.readAll();
    QVERIFY(content.contains(PasswordRecord::kMarker));
    QVERIFY(!content.contains(password.toUtf8()));
    // The password must not appear in Base64 either, since that can be read back without any key.
    QVERIFY(!content.contains(Base64Encode(password.toUtf8()).toUtf8()));
}

void TestPasswordStore::failedWriteIsReported()
{
    // Permissions do not stop root, so a plain file takes the place of the store's folder.
    const QString folder = QFileInfo(storeFilePath()).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    // Opening the temporary file object creates an empty file, which is closed at the end of the
    // statement. The store then cannot create its folder under that name.
    QVERIFY(QFile(folder).open(QIODevice::WriteOnly));

    const PasswordStoreResult result
        = StorePassword(AccessSettings(settings()), QStringLiteral("second"));
    QCOMPARE(result.code, PasswordStoreResult::WriteFailed);
    QVERIFY(!result.message.isEmpty());
    // The message may be shown or logged, so it must not repeat the password that failed to be
    // saved.
    QVERIFY(!result.message.contains(QStringLiteral("second")));
    // init removes only the store file, so this blocking file has to go here or later saves would
    // fail as well. The last check shows that the failed save left nothing behind.
    QVERIFY(QFile::remove(folder));
    QCOMPARE(ReadStoredPassword(AccessSettings(settings())).kind, StoredPassword::Initial);
}

QTEST_APPLESS_MAIN(TestPasswordStore)
#include "test_passwordstore.moc"

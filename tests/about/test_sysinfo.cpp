/*
 * Tests the version text, the reading of values from a key store and the search for a system
 * information program. The search tests fill a key store and a fake PATH, call StartSysInfo() and
 * look at what the fake desktop recorded. Together they fix the order of the search: the path
 * value first, then the folder value if the program file exists there, then the programs on the
 * PATH. They also fix that the user gets a message when nothing starts.
 */
#include "about/abouttexts.h"
#include "about/keystore.h"
#include "about/sysinfo.h"
#include "desktop/fakedesktop.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// A key store filled by the test, standing in for a registry that holds the tool's places.
class MemoryKeyStore : public KeyStore {
public:
    // Stores the text with a closing NUL, as registry strings have it. setValue() stores the bytes
    // untouched, for tests that need odd lengths or types.
    void setText(const QString &key, const QString &name, const QString &text)
    {
        // The separator keeps key and name apart, so that "a" with "bc" and "ab" with "c" stay
        // different entries.
        m_values.insert(key + '\n' + name, { ValueType::Text, text.toUtf8() + '\0' });
        m_keys.insert(key);
    }
    void setValue(const QString &key, const QString &name, const Value &value)
    {
        m_values.insert(key + '\n' + name, value);
        m_keys.insert(key);
    }
    // Makes a key that exists but has no values, which the two setters cannot do.
    void addKey(const QString &key) { m_keys.insert(key); }

    bool hasKey(const QString &root, const QString &keyName) const override
    {
        return root == kMachineRoot && m_keys.contains(keyName);
    }
    std::optional<Value> value(
        const QString &root, const QString &keyName, const QString &valueName) const override
    {
        const auto found = m_values.constFind(keyName + '\n' + valueName);
        // The root is not stored with the entries; any root but the machine's finds nothing.
        if (root != kMachineRoot || found == m_values.constEnd())
            return std::nullopt;
        return *found;
    }

private:
    QSet<QString> m_keys;
    QHash<QString, Value> m_values;
};

// Four bytes, lowest first, whatever the machine's own order: 1234567 is 0x12D687 and becomes 87
// D6 12 00.
QByteArray Number(qint32 value)
{
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    return data;
}

}

// Lets QTest carry a Value in a data column.
Q_DECLARE_METATYPE(KeyStore::Value)

class TestSysInfo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void versionTextComesFromTheProgramsVersion();
    void getKeyValue_data();
    void getKeyValue();
    void emptyStoreStartsTheFirstProgramOnThePath_data();
    void emptyStoreStartsTheFirstProgramOnThePath();
    void firstPlaceIsUsedAsReadAndTheSecondNotTried();
    void secondPlaceStartsTheProgramFileWhenItExists();
    void secondPlaceWithoutTheFileFallsToThePath();
    void failedStartTellsTheUser();

private:
    QStringList started() const;
    bool toldUnavailable() const;

    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
};

void TestSysInfo::init()
{
    // The PATH and the start result are reset along with the calls, because some tests leave a
    // PATH or a failing start behind.
    m_desktop.clearCalls();
    m_desktop.setProgramsOnPath({});
    m_desktop.setStartProgramResult(true);
}

void TestSysInfo::cleanup() { }

QStringList TestSysInfo::started() const
{
    QStringList programs;
    for (const FakeDesktop::Call &call : m_desktop.callsTo("startProgram"))
        programs.append(call.arguments.join(' '));
    return programs;
}

bool TestSysInfo::toldUnavailable() const
{
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    // The size is tested first, so boxes[0] is read only when there is exactly one message.
    return boxes.size() == 1
        && boxes[0].arguments == QStringList({ "此时系统信息不可用", "0", "Vi_Rovaru", "0" });
}

void TestSysInfo::versionTextComesFromTheProgramsVersion()
{
    QCOMPARE(VersionText(), QString("Version 2.2.3"));
    // The first comparison pins the number itself, this one ties it to the build's version macros.
    // A new version means changing the literal above.
    QCOMPARE(VersionText(),
        QStringLiteral("Version %1.%2.%3")
            .arg(MELKRADO_VERSION_MAJOR)
            .arg(MELKRADO_VERSION_MINOR)
            .arg(MELKRADO_VERSION_PATCH));
}

void TestSysInfo::getKeyValue_data()
{
    QTest::addColumn<KeyStore::Value>("value");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("text");
    using T = KeyStore::ValueType;
    QTest::newRow("text without its NUL")
        << KeyStore::Value { T::Text, "C:\\x.exe\0" } << true << "C:\\x.exe";
    QTest::newRow("text without a NUL kept whole")
        << KeyStore::Value { T::Text, "abc" } << true << "abc";
    QTest::newRow("number in decimal")
        << KeyStore::Value { T::Number, Number(1234567) } << true << "1234567";
    // A type that is neither text nor number counts as read, yet the caller's string keeps its old
    // content, "before".
    QTest::newRow("other type keeps the text")
        << KeyStore::Value { T::Other, "\x01\x02" } << true << "before";
    // The limit counts the NUL: 1023 letters and the NUL make 1024 bytes, which still fit. The
    // next row has 1025 and fails with an empty text.
    QTest::newRow("1024 bytes fit")
        << KeyStore::Value { T::Text, QByteArray(1023, 'a') + '\0' } << true << QString(1023, 'a');
    QTest::newRow("beyond the buffer")
        << KeyStore::Value { T::Text, QByteArray(1025, 'a') } << false << "";
}

void TestSysInfo::getKeyValue()
{
    QFETCH(KeyStore::Value, value);
    QFETCH(bool, read);
    QFETCH(QString, text);
    MemoryKeyStore store;
    store.setValue("SOFTWARE\\Test", "PATH", value);
    // A start value that no store entry holds, so the result shows whether the call wrote to the
    // string, cleared it or left it alone.
    QString keyVal = "before";
    QCOMPARE(GetKeyValue(store, kMachineRoot, "SOFTWARE\\Test", "PATH", keyVal), read);
    QCOMPARE(keyVal, text);

    keyVal = "before";
    // First a missing key, then an existing key without the value asked for. Both return false and
    // clear the string.
    QVERIFY(!GetKeyValue(store, kMachineRoot, "SOFTWARE\\Missing", "PATH", keyVal));
    QCOMPARE(keyVal, QString());
    keyVal = "before";
    QVERIFY(!GetKeyValue(store, kMachineRoot, "SOFTWARE\\Test", "OTHER", keyVal));
    QCOMPARE(keyVal, QString());
}

void TestSysInfo::emptyStoreStartsTheFirstProgramOnThePath_data()
{
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<QStringList>("expected");
    // Each row drops the program preferred so far, so the rows together prove the order hardinfo,
    // kinfocenter, gnome-system-monitor.
    QTest::newRow("all three") << QStringList { "hardinfo", "kinfocenter", "gnome-system-monitor" }
                               << QStringList { "/usr/bin/hardinfo" };
    QTest::newRow("last two") << QStringList { "kinfocenter", "gnome-system-monitor" }
                              << QStringList { "/usr/bin/kinfocenter" };
    QTest::newRow("last only") << QStringList { "gnome-system-monitor" }
                               << QStringList { "/usr/bin/gnome-system-monitor" };
    QTest::newRow("none") << QStringList {} << QStringList {};
}

void TestSysInfo::emptyStoreStartsTheFirstProgramOnThePath()
{
    QFETCH(QStringList, onPath);
    QFETCH(QStringList, expected);
    QHash<QString, QString> programs;
    for (const QString &name : onPath)
        programs.insert(name, "/usr/bin/" + name);
    m_desktop.setProgramsOnPath(programs);
    StartSysInfo(m_desktop, EmptyKeyStore());
    QCOMPARE(started(), expected);
    // The message and a started program exclude each other: the user is told only in the row where
    // nothing is found.
    QCOMPARE(toldUnavailable(), expected.isEmpty());
    QCOMPARE(m_desktop.countOf("messageBox"), expected.isEmpty() ? 1 : 0);
}

void TestSysInfo::firstPlaceIsUsedAsReadAndTheSecondNotTried()
{
    // All three sources could answer here: the path value, a real file in the folder and a program
    // on the PATH. The path value has to win although nothing exists at /nowhere/msinfo, which
    // shows that it is not checked beforehand.
    const QString program = m_dir.filePath("MSINFO32.EXE");
    QFile(program).open(QIODevice::WriteOnly);
    MemoryKeyStore store;
    store.setText(SysInfo::kPathKey, SysInfo::kPathValue, "/nowhere/msinfo");
    store.setText(SysInfo::kLocationKey, SysInfo::kLocationValue, m_dir.path());
    m_desktop.setProgramsOnPath({ { "hardinfo", "/usr/bin/hardinfo" } });
    StartSysInfo(m_desktop, store);
    QCOMPARE(started(), QStringList({ "/nowhere/msinfo" }));
    QCOMPARE(m_desktop.countOf("messageBox"), 0);

    // The program at that path does not start: the message, and nothing else is tried.
    m_desktop.clearCalls();
    // A failed start must not fall through to the folder or the PATH, so the list of attempts
    // stays at one.
    m_desktop.setStartProgramResult(false);
    StartSysInfo(m_desktop, store);
    QCOMPARE(started(), QStringList({ "/nowhere/msinfo" }));
    QVERIFY(toldUnavailable());
}

void TestSysInfo::secondPlaceStartsTheProgramFileWhenItExists()
{
    const QString program = m_dir.filePath("MSINFO32.EXE");
    // Opening for writing creates an empty file, and the temporary QFile closes it at once; only
    // its existence matters.
    QVERIFY(QFile(program).open(QIODevice::WriteOnly));
    MemoryKeyStore store;
    store.addKey(SysInfo::kPathKey); // the key without its value
    store.setText(SysInfo::kLocationKey, SysInfo::kLocationValue, m_dir.path());
    m_desktop.setProgramsOnPath({ { "hardinfo", "/usr/bin/hardinfo" } });
    StartSysInfo(m_desktop, store);
    QCOMPARE(started(), QStringList({ program }));
    // The file in the folder settles the search, so the PATH is not even asked about hardinfo.
    QCOMPARE(m_desktop.countOf("findProgram"), 0);
}

void TestSysInfo::secondPlaceWithoutTheFileFallsToThePath()
{
    MemoryKeyStore store;
    // The folder "empty" is never created, so the program file cannot be there and the search has
    // to move on.
    store.setText(SysInfo::kLocationKey, SysInfo::kLocationValue, m_dir.filePath("empty"));
    m_desktop.setProgramsOnPath({ { "kinfocenter", "/usr/bin/kinfocenter" } });
    StartSysInfo(m_desktop, store);
    QCOMPARE(started(), QStringList({ "/usr/bin/kinfocenter" }));
}

void TestSysInfo::failedStartTellsTheUser()
{
    m_desktop.setProgramsOnPath({ { "hardinfo", "/usr/bin/hardinfo" } });
    m_desktop.setStartProgramResult(false);
    StartSysInfo(m_desktop, EmptyKeyStore());
    // The attempt is recorded although it fails, so this separates "found but did not start" from
    // "not found", where the list would be empty.
    QCOMPARE(started(), QStringList({ "/usr/bin/hardinfo" }));
    QVERIFY(toldUnavailable());
}

// Runs without an application object, since nothing here opens a window.
QTEST_APPLESS_MAIN(TestSysInfo)
#include "test_sysinfo.moc"

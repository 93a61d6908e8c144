// The designated channel binds the command-line tool as it binds the query form, and --admin
// lifts it only after the administrator password checks out.
#include "searchfixture.h"

#include "access/accesssettings.h"
#include "access/passwordstore.h"
#include "core/settingsstore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace SearchFixture;

namespace {

// Runs the built command-line tool as a child process and checks its exit code, output and error
// text against the channel stored in the per-user settings. A password and scratch home directory
// are set up once, while a new sample tree and the lock to channel 12 are renewed before each test
// function and data row. The search test then overwrites that lock with its row's value, and the
// save-wav and workbook test runs on it unchanged. Tests and tool share state through the settings
// store alone, so a value must be stored before the tool starts.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the tool ends. A start failure, a crash or a run beyond 60 seconds leaves exitCode
// at -1, which matches no expected code.
Run Melkrado(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(QStringLiteral(MELKRADO_BINARY), arguments);
    process.write(input);
    // Ends the tool's standard input once the written bytes are through, so a read with empty
    // input meets the end instead of waiting for the timeout.
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The channel cells of the printed rows, without the totals line.
QByteArrayList Channels(const QByteArray &out)
{
    QByteArrayList channels;
    // Two rows and the totals, each with a line end, split into four pieces; dropping the last two
    // leaves the rows. Empty output splits into a single piece and returns early.
    QByteArrayList lines = out.split('\n');
    if (lines.size() < 2)
        return channels;
    lines.removeLast(); // after the last line end
    lines.removeLast(); // the totals
    for (const QByteArray &line : lines)
        channels.append(line.left(line.indexOf('\t')));
    return channels;
}

} // namespace

class TestToolChannel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void searchListsTheDesignatedChannelOnly_data();
    void searchListsTheDesignatedChannelOnly();
    void saveWavAndWorkbookAreBoundToo();

private:
    QString root() const { return m_tree->path(); }

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_tree;
};

void TestToolChannel::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The tool, started from here, finds its per-user store where this test writes it.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // The child inherits this environment, so both variables must be set before the password is
    // stored and before the first run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/config")));
    QVERIFY(StorePassword(AccessSettings(SettingsStore(QString())), QStringLiteral("s3cret")).code
        == PasswordStoreResult::Ok);
}

void TestToolChannel::init()
{
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    QVERIFY(MakeExampleTree(QFile::encodeName(root()))); // channels 03 and 12
    // Undoes what the previous row stored, such as the empty channel of "not locked".
    AccessSettings(SettingsStore(QString())).setDesignatedChannel(QStringLiteral("12"));
}

void TestToolChannel::searchListsTheDesignatedChannelOnly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArrayList>("channels");
    QTest::newRow("locked") << "12" << false << QByteArray() << 0 << QByteArrayList { "12" };
    // The row name is also input: the test looks for "same channel" or "another channel" in it to
    // choose the --channel argument, so renaming a row can change what it runs.
    QTest::newRow("locked, the same channel asked for")
        << "12" << false << QByteArray() << 0 << QByteArrayList { "12" };
    // Another channel is refused, not quietly replaced by the designated one.
    QTest::newRow("locked, another channel asked for")
        << "12" << false << QByteArray() << 2 << QByteArrayList {};
    QTest::newRow("administrator, another channel asked for")
        << "12" << true << QByteArray("s3cret\n") << 0 << QByteArrayList { "03" };
    // The order counts, since the lists are compared element by element.
    QTest::newRow("not locked") << "" << false << QByteArray() << 0
                                << QByteArrayList { "12", "03" };
    QTest::newRow("administrator")
        << "12" << true << QByteArray("s3cret\n") << 0 << QByteArrayList { "12", "03" };
    QTest::newRow("wrong password")
        << "12" << true << QByteArray("guess\n") << 1 << QByteArrayList {};
    QTest::newRow("no password") << "12" << true << QByteArray() << 1 << QByteArrayList {};
}

void TestToolChannel::searchListsTheDesignatedChannelOnly()
{
    QFETCH(QString, stored);
    QFETCH(bool, admin);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArrayList, channels);
    AccessSettings(SettingsStore(QString())).setDesignatedChannel(stored);
    QStringList arguments { "search", "--path", root() };
    const QByteArray tag = QTest::currentDataTag();
    if (tag.contains("same channel"))
        arguments << "--channel"
                  << "12";
    if (tag.contains("another channel"))
        arguments << "--channel"
                  << "03";
    if (admin)
        arguments << "--admin";
    const Run run = Melkrado(arguments, input);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(Channels(run.out), channels);
    if (exitCode != 0) {
        // Stricter than the channel comparison, as Channels() also gives an empty list for a lone
        // printed line.
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(
            run.err.contains(exitCode == 2 ? "--channel 03" : "password"), run.err.constData());
    }
}

void TestToolChannel::saveWavAndWorkbookAreBoundToo()
{
    QTemporaryDir out;
    const Run saved = Melkrado({ "save-wav", out.path(), "--path", root() });
    QVERIFY2(saved.out.contains("saved 1,"), saved.out.constData());
    // Compares the whole folder, so a file from channel 03 would fail here. It must come before
    // the workbook run, which is pointed at the same folder.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
        QStringList { QString::fromLatin1(kTs4Name).replace(".TS4", ".wav") });

    const QString book = out.filePath(QStringLiteral("list.xlsx"));
    const Run listed = Melkrado({ "search", "--path", root(), "--xlsx", book });
    QCOMPARE(listed.exitCode, 0);
    // The tab matters: a row of channel 12 starts with "12" and a tab, and does not match.
    QVERIFY2(listed.out.startsWith("1\t"), listed.out.constData());

    const Run refused = Melkrado({ "save-wav", out.path(), "--path", root(), "--admin" }, "no\n");
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(!refused.out.contains("saved"));

    const Run otherChannel
        = Melkrado({ "save-wav", out.path(), "--path", root(), "--channel", "03" });
    QCOMPARE(otherChannel.exitCode, 2);
    QVERIFY(!otherChannel.out.contains("saved"));
}

// No application object is needed, because QProcess is driven by its blocking wait calls and not
// by an event loop.
QTEST_APPLESS_MAIN(TestToolChannel)
#include "test_toolchannel.moc"

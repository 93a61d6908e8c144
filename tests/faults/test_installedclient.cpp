// The client installed like a desktop program: cmake --install into a prefix, which is then made
// read-only for everybody (root included, through a read-only bind mount). The installed client
// and tool must fall back to the per-user data folder and keep settings, history files and work
// files there, across runs.
#include "audio/playerchoice.h"
#include "faultsupport.h"

#include "audio/converter.h"
#include "audio/playbackhost.h"
#include "audio/recordplayback.h"
#include "core/appfolder.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "desktop/fakedesktop.h"
#include "search/historyfile.h"
#include "shell/ui/startupwindow.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace FaultSupport;

namespace {

const QString kRecordingName = QStringLiteral("01-100-A-0755-1-200-20240101120000.TS2");

class QuietHost : public PlaybackHost {
public:
    bool isPlayerPlaying() const override { return false; }
    void stopPlayer() override { }
    void setPlayerFileName(const QString &) override { }
    void setWindowCaption(const QString &) override { }
    void setSizeText(const QString &) override { }
    void showPlayerNotice(const QString &, const QString &) override { }
    void setBusyPointer(bool) override { }
};

// Returns true once all paths exist while the process is running, and false when the time is up or
// the process has ended, even if the files are there by then.
bool WaitForFiles(const QStringList &paths, QProcess &process, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        if (std::all_of(
                paths.begin(), paths.end(), [](const QString &p) { return QFile::exists(p); }))
            return true;
        // Serves as the pause between two looks and also lets QProcess notice the end of the
        // program, since no event loop is running here.
        process.waitForFinished(100);
    }
    return false;
}

} // namespace

// The tests share one installation and run in the order of their declaration. initTestCase
// redirects the home folders, installs and then takes away write access; the last test works in
// the per-user folder that the client started before it has already set up.
class TestInstalledClient : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void initTestCase();
    void cleanupTestCase();
    void installsLikeADesktopProgram();
    void programFolderCannotBeWritten();
    void installedClientTakesItsOwnFolder();
    void keepsSettingsHistoryAndWorkFiles();

private:
    QString m_folder; // the program folder, ending in "/"
    // Built anew at each call, so it follows m_folder, which stays empty until the last test sets
    // it.
    SettingsStore settings() const { return SettingsStore(m_folder); }
    QString bin() const { return m_prefix + QStringLiteral("/bin"); }
    // The place below XDG_DATA_HOME, as set in initTestCase, where the client must settle. It ends
    // in a slash because callers append file names directly.
    QString dataFolder() const
    {
        return m_root.filePath(QStringLiteral("home/data/Melkrado/melkrado/"));
    }
    void startClient(QProcess &client);

    // One folder for the whole run, holding the prefix, the home folder and the recordings. It is
    // removed with the test object, so after cleanupTestCase has made the prefix writable again.
    QTemporaryDir m_root;
    QString m_prefix;
    // Remembers which of the two ways made the prefix read-only, since cleanupTestCase has to undo
    // the same one.
    bool m_mounted = false;
    FakeDesktop m_desktop;
};

void TestInstalledClient::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_prefix = m_root.filePath(QStringLiteral("prefix"));
    const QString home = m_root.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
    // A runtime folder has to belong to its user alone, so group and others get no access.
    QFile::setPermissions(
        home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The programs started below inherit these.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/run")));

    QProcess install;
    // Has to run before the prefix is made read-only, because the installation writes into it.
    install.start(QStringLiteral(MELKRADO_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(MELKRADO_BUILD_DIR),
            QStringLiteral("--prefix"), m_prefix });
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    // The mount is tried only after the process has a mount table of its own; otherwise it would
    // show up in the whole system's table.
    m_mounted = EnterPrivateMounts() && MountReadOnly(m_prefix);
    // Permission bits do not stop root, so the chmod below would prove nothing for it and the
    // tests are skipped.
    if (!m_mounted && ::geteuid() == 0)
        QSKIP("root without the right to mount: no way to make the program folder read-only");
    if (!m_mounted) // permission bits hold for everybody but root
        QVERIFY(QProcess::execute(QStringLiteral("chmod"),
                    { QStringLiteral("-R"), QStringLiteral("a-w"), m_prefix })
            == 0);
    qInfo("program folder made read-only by %s", m_mounted ? "a read-only bind mount" : "chmod");
}

void TestInstalledClient::cleanupTestCase()
{
    // Unmounting brings back the writable folder beneath the bind mount; in the other case the
    // owner gets the write bits back. Without either, the temporary folder could not be removed.
    if (m_mounted)
        Unmount(m_prefix);
    else
        QProcess::execute(
            QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("u+w"), m_prefix });
}

void TestInstalledClient::installsLikeADesktopProgram()
{
    for (const QString program : { "melkrado-client", "melkrado" })
        QVERIFY2(QFileInfo(bin() + u'/' + program).isExecutable(), qPrintable(program));
    // A desktop entry has the layout of an INI file, so QSettings can read it.
    QSettings entry(m_prefix + QStringLiteral("/share/applications/melkrado-client.desktop"),
        QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    QVERIFY(!entry.value(QStringLiteral("Name")).toString().isEmpty());
    const QString exec = entry.value(QStringLiteral("Exec")).toString();
    // The whole Exec value is used as a file name in bin, so the test passes just for a bare
    // program name, without arguments or a path.
    QVERIFY2(QFileInfo(bin() + u'/' + exec).isExecutable(), qPrintable(exec));
    // Icon is a theme name without folder or extension; both are added here to find the file.
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    QVERIFY(QFile::exists(m_prefix + QStringLiteral("/share/icons/hicolor/128x128/apps/") + icon
        + QStringLiteral(".png")));
    // The defaults folder is worked out from the program folder, prefix/bin leading to
    // prefix/share/melkrado/, so it moves along with the prefix.
    QCOMPARE(InstalledDefaultsFolder(bin()), m_prefix + QStringLiteral("/share/melkrado/"));
    QVERIFY(QFile::exists(InstalledDefaultsFolder(bin()) + QStringLiteral("Phone1.txt")));
    QVERIFY(QFile::exists(InstalledDefaultsFolder(bin()) + QStringLiteral("Phone2.txt")));
    // The preset makes the first search of a new user list every call of the day.
    const QByteArray preset
        = ReadFile(InstalledDefaultsFolder(bin()) + QStringLiteral("RECini.ini"));
    // The line end is part of the search, so that Check0=1 is not found in a longer value such as
    // Check0=10.
    for (const QByteArray line :
        { "[QCheck]", "Check0=1", "Check1=1", "Check2=1", "Check3=1", "[Query]", "VoiceType=*.*" })
        QVERIFY2(preset.contains(line + '\n'), line.constData());
}

void TestInstalledClient::programFolderCannotBeWritten()
{
    const QByteArray probe = QFile::encodeName(bin() + QStringLiteral("/probe"));
    // O_EXCL makes the call succeed only for a file it creates itself, so the unlink below cannot
    // remove one that was there before.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
    }
    // Checked after the probe is removed, so that a failure here does not also upset the later
    // listings of bin.
    QVERIFY(fd < 0);
    // The program's own test for a writable folder must come to the same answer, as the fallback
    // to the per-user folder rests on it.
    QVERIFY(!IsWritableFolder(bin()));
}

void TestInstalledClient::startClient(QProcess &client)
{
    // Sends the client's error output to the test's own, where it helps to explain a failed start.
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(bin() + QStringLiteral("/melkrado-client"), {});
    // A failed check leaves just this helper. The caller goes on, and WaitForFiles then returns
    // false at once because no client is running.
    QVERIFY(client.waitForStarted());
}

void TestInstalledClient::installedClientTakesItsOwnFolder()
{
    QProcess client;
    startClient(client);
    // At start-up it takes the per-user folder and gives it the installation's history files.
    const bool ready = WaitForFiles(
        { dataFolder() + QStringLiteral("Phone1.txt"), dataFolder() + QStringLiteral("Phone2.txt"),
            dataFolder() + QStringLiteral("RECini.ini") },
        client, 60);
    // Read before the kill, which would end the process anyway: the client must have made its
    // files and still be alive.
    const bool running = client.state() == QProcess::Running;
    client.kill();
    // Waits for the client to be gone, so that it no longer works in the data folder when the next
    // test uses it.
    client.waitForFinished();
    QVERIFY2(ready && running, qPrintable(EntriesOf(dataFolder()).join(u' ')));
    // The two programs and nothing else: the client wrote no file beside itself.
    QCOMPARE(EntriesOf(bin()), QStringList({ "melkrado", "melkrado-client" }));
}

void TestInstalledClient::keepsSettingsHistoryAndWorkFiles()
{
    // The client's own start-up, as main() runs it from the installed program folder.
    SetProgramIdentity();
    m_login = LoginState();
    m_player = PlayerChoice();
    // Runs the start-up inside the test process, with a lock file in the test's root; the second
    // start below gets another one.
    auto splash = std::make_unique<StartupWindow>(
        m_desktop, m_login, m_root.filePath(QStringLiteral("first.lock")));
    QVERIFY(splash->load(bin()));
    m_folder = splash->context()->settings.programFolder();
    // Given the read-only bin folder, load() must have settled on the per-user folder instead.
    QCOMPARE(m_folder, dataFolder());

    // These two values are checked again later: the 1 as the player type after the second start,
    // AAL2 through the WAV that the installed tool writes.
    settings().writeIniText(
        QStringLiteral("Mp_palyFileType"), QStringLiteral("Value"), QStringLiteral("1"));
    settings().writeIniText(
        QStringLiteral("Decode"), QStringLiteral("Packing"), QStringLiteral("AAL2"));
    QVERIFY(RememberInHistory(m_folder + QStringLiteral("Phone1.txt"), QStringLiteral("0755123")));
    const QString recordings = m_root.filePath(QStringLiteral("rec"));
    QVERIFY(QDir().mkpath(recordings));
    const QString recording = recordings + u'/' + kRecordingName;
    QVERIFY(WriteFile(recording, NoiseBytes(16000, 11)));
    QuietHost host;
    RecordPlayback playback(*splash->context(), host, m_player);
    playback.click(recording, true);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
    QCOMPARE(playback.fileToPlay(), dataFolder() + RecordPlayback::kPlaybackWavName);
    // The 16,000 bytes of the recording give twice as many in the WAV, plus 58.
    QCOMPARE(QFileInfo(playback.fileToPlay()).size(), 58 + 32000);
    QVERIFY(!QFile::exists(dataFolder() + QStringLiteral("Ts.lam")));

    // The next start finds all of it again.
    splash.reset();
    // Login state and player choice are replaced as in a new process, so what the second start
    // finds must come from the disk.
    m_login = LoginState();
    m_player = PlayerChoice();
    splash = std::make_unique<StartupWindow>(
        m_desktop, m_login, m_root.filePath(QStringLiteral("second.lock")));
    QVERIFY(splash->load(bin()));
    QCOMPARE(splash->playerChoice().type, 1);
    // Exactly one line: the number remembered during the first start.
    QCOMPARE(ReadHistoryLines(m_folder + QStringLiteral("Phone1.txt")), QStringList { "0755123" });
    splash.reset();

    // The installed tool shares the folder: its WAV export uses the stored packing and the work
    // file there.
    const QString out = m_root.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QProcess tool;
    // The tool inherits the environment set in initTestCase and so arrives at the same per-user
    // folder; no packing is passed on its command line.
    tool.start(bin() + QStringLiteral("/melkrado"),
        { QStringLiteral("save-wav"), out, QStringLiteral("--path"), recordings });
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    const QString reference = m_root.filePath(QStringLiteral("aal2.wav"));
    // The reference is converted directly with AAL2 packing. The tool's WAV can match it byte for
    // byte only if the tool decoded the same way, which it learns from the stored setting.
    QVERIFY(ConvertRecordingToWav(recording, kModeTs2, reference, G726Packing::Aal2).ok());
    const QByteArray saved
        = ReadFile(out + QStringLiteral("/01-100-A-0755-1-200-20240101120000.wav"));
    // Ruled out first, because two empty results would compare equal.
    QVERIFY(!saved.isEmpty());
    QCOMPARE(saved, ReadFile(reference));
    QVERIFY(!QFile::exists(dataFolder() + QStringLiteral("Ts.lam")));
    // After two starts and a run of the tool, the program folder still holds just what was
    // installed.
    QCOMPARE(EntriesOf(bin()), QStringList({ "melkrado", "melkrado-client" }));
}

// Needs the macro that creates a GUI application, because the last test builds a StartupWindow.
QTEST_MAIN(TestInstalledClient)
#include "test_installedclient.moc"

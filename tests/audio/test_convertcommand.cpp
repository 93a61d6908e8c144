/*
 * Runs "melkrado convert" as a child process and checks its exit status, its error output and the
 * files it leaves. init() gives each row an empty folder of its own, and path() names files in it.
 * Good conversions are compared sample by sample with decodeReference(); a file that cannot be
 * converted must give status 1, a wrong command line status 2. The tests go through runConvert(),
 * except for the interrupt test, which has to signal the process while it is still working.
 */
#include "audio/converter.h"
#include "audiotestsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

using namespace AudioTestSupport;

namespace {

// The -1 marks a run that timed out or crashed. It differs from the statuses the tests expect, 0,
// 1 and 2.
struct Run {
    int exitCode = -1;
    QByteArray errorOutput;
};

Run runConvert(const QStringList &arguments)
{
    QProcess process;
    process.start(
        QStringLiteral(MELKRADO_CLI), QStringList { QStringLiteral("convert") } + arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errorOutput = process.readAllStandardError();
    return run;
}

} // namespace

class TestConvertCommand : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the files of another.
    void init();
    void convertsWithChosenPacking_data();
    void convertsWithChosenPacking();
    void wavFilesAreCopied();
    void otherFilesAreRefused_data();
    void otherFilesAreRefused();
    void failuresGiveOneLine_data();
    void failuresGiveOneLine();
    void interruptLeavesNoWorkFile_data();
    void interruptLeavesNoWorkFile();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestConvertCommand::init()
{
    // Assigning the new folder destroys the old one, and QTemporaryDir removes its contents with
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestConvertCommand::convertsWithChosenPacking_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    // This must agree with the ending of the name, 4 for TS2 and 2 for TS4: the command line
    // carries no bit width, so the tool has only the name to go by.
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("packing");
    QTest::newRow("TS2, rfc3551") << "9-1-A-0-1-1-20081128093015.TS2"
                                  << QStringList { "--packing", "rfc3551" } << 4
                                  << int(G726Packing::Rfc3551);
    QTest::newRow("TS4, aal2") << "9-1-A-0-1-1-20081128093015.TS4"
                               << QStringList { "--packing", "aal2" } << 2
                               << int(G726Packing::Aal2);
    // The spellings save-wav and the settings file accept.
    QTest::newRow("TS4, --packing=AAL2")
        << "9-1-A-0-1-1-20081128093015.TS4" << QStringList { "--packing=AAL2" } << 2
        << int(G726Packing::Aal2);
}

void TestConvertCommand::convertsWithChosenPacking()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(int, bits);
    QFETCH(int, packing);
    const QByteArray recording = encodeG726(speechLikeSignal(4000, 2), bits, G726Packing(packing));
    QVERIFY(writeFile(path(name), recording));
    const Run run = runConvert(options + QStringList { path(name), path("out.wav") });
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.errorOutput.isEmpty());
    const WaveContents wave = readWave(path("out.wav"));
    QVERIFY2(wave.error.isEmpty(), qPrintable(wave.error));
    QCOMPARE(wave.formatTag, 6); // A-law, so the WAV lists at the recording's duration
    // The reference is decoded with the row's packing, so a tool that ignored the option for a
    // packing other than its default would give different samples.
    QCOMPARE(wave.samples, decodeReference(recording, bits, G726Packing(packing)));
}

// A WAV is handed on unchanged whatever its name says.
void TestConvertCommand::wavFilesAreCopied()
{
    // The length 16 is passed because the literal holds zero bytes, which would otherwise end it
    // early. The size field 0x24 is 36, the whole 44 bytes less 8. What follows "fmt " is filler,
    // so the copy cannot depend on a sensible format.
    const QByteArray contents
        = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(28, '\1');
    QVERIFY(writeFile(path("9-1-A-0-1-1-20081128093015.WAV"), contents));
    const Run run = runConvert({ path("9-1-A-0-1-1-20081128093015.WAV"), path("out.wav") });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(path("out.wav")), contents);
}

// Neither a recording by its exact type nor a WAV by its header: refused, nothing written.
void TestConvertCommand::otherFilesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("reason");
    // These are real G.726 bytes, so the lower-case ending is the only thing the tool can object
    // to.
    const QByteArray g726 = encodeG726(speechLikeSignal(2000, 3), 4, G726Packing::Rfc3551);
    QTest::newRow("lower-case ts2") << "9-1-A-0-1-1-20081128093015.ts2" << g726
                                    << QByteArray("matched case-sensitively, so 'ts2'");
    QTest::newRow("text file") << "notes.txt" << QByteArray("call back at nine\n")
                               << QByteArray("neither a TS2 or TS4 recording");
    QTest::newRow("empty file named wav")
        << "empty.wav" << QByteArray() << QByteArray("nor a WAV file");
    QTest::newRow("RIFF of another form")
        << "movie.wav" << QByteArray("RIFF\0\0\0\0AVI LIST", 16) << QByteArray("nor a WAV file");
}

void TestConvertCommand::otherFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, reason);
    QVERIFY(writeFile(path(name), contents));
    const Run run = runConvert({ path(name), path("out.wav") });
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errorOutput.startsWith("melkrado convert: "), run.errorOutput.constData());
    QVERIFY2(run.errorOutput.contains(reason), run.errorOutput.constData());
    QCOMPARE(run.errorOutput.count('\n'), 1);
    // A refusal must come before the destination is created, or at least leave nothing behind.
    QVERIFY(!QFile::exists(path("out.wav")));
}

void TestConvertCommand::failuresGiveOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Names are given bare here and moved into the row's folder by the test. Only call.TS4 is
    // created, so gone.TS2 is really missing.
    QTest::newRow("missing recording") << QStringList { "gone.TS2", "out.wav" } << 1;
    QTest::newRow("disk full") << QStringList { "call.TS4", "/dev/full" } << 1;
    // The dot becomes the path of the row's own folder, which exists but is no file.
    QTest::newRow("folder as recording") << QStringList { ".", "out.wav" } << 1;
    QTest::newRow("unknown packing") << QStringList { "--packing", "le", "call.TS4", "o.wav" } << 2;
    QTest::newRow("one path") << QStringList { "call.TS4" } << 2;
}

void TestConvertCommand::failuresGiveOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QVERIFY(writeFile(path("call.TS4"), "abcd"));
    // Options, absolute paths such as /dev/full and the packing value "le" are left alone; other
    // arguments are file names and get the folder put before them.
    for (QString &argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1Char('/'))
            && argument != QLatin1String("le"))
            argument = path(argument);
    }
    const Run run = runConvert(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errorOutput.startsWith("melkrado convert: "), run.errorOutput.constData());
    // A usage error may take more lines, so only status 1 is held to a single one.
    if (exitCode == 1)
        QCOMPARE(run.errorOutput.count('\n'), 1);
    QVERIFY(!QFile::exists(path("out.wav")));
}

void TestConvertCommand::interruptLeavesNoWorkFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestConvertCommand::interruptLeavesNoWorkFile()
{
    QFETCH(int, signal);
    // A long recording (sparse, so it takes no room) keeps the conversion busy.
    const int fd
        = ::open(QFile::encodeName(path("long.TS2")).constData(), O_CREAT | O_WRONLY, 0644);
    // 1 << 30 bytes at 4 bits a sample are 2147483648 samples, some 74 hours of sound, so the
    // signal arrives long before the end.
    QVERIFY(fd >= 0 && ::ftruncate(fd, 1 << 30) == 0);
    ::close(fd);
    QVERIFY(writeFile(path("out.wav"), "an earlier export"));
    QProcess process;
    process.start(QStringLiteral(MELKRADO_CLI), { "convert", path("long.TS2"), path("out.wav") });
    QVERIFY(process.waitForStarted());
    // The name starts with a dot, so QDir lists the file only when asked for hidden entries too.
    const QStringList hidden = { QStringLiteral(".melkrado-work-*") };
    // The signal is held back until the work file exists. Sent earlier, it could end the process
    // before there was anything to clean up, and the test would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(
        !QDir(m_dir->path()).entryList(hidden, QDir::Hidden | QDir::Files).isEmpty(), 20000);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(20000));
    // A process killed by the signal itself would count as a crash. A normal exit shows that the
    // tool caught the signal and ended by its own path.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // This gives 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP, as the help text promises.
    QCOMPARE(process.exitCode(), 128 + signal);
    QCOMPARE(readFile(path("out.wav")), QByteArray("an earlier export"));
    // Hidden files are listed as well, so a work file left behind would appear as a third entry.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "long.TS2", "out.wav" }));
}

QTEST_GUILESS_MAIN(TestConvertCommand)
#include "test_convertcommand.moc"

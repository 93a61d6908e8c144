/*
 * Starts the built command line tool as a child process and checks what a caller sees of it: exit
 * status, standard output and standard error. The tests go through Melkrado(), which turns one
 * finished process into a Run value, and the two table-driven ones take their arguments from the
 * slot with the same name and "_data". Help and version are answers, so they exit 0 and leave
 * standard error empty; a missing or unknown command exits 2 and leaves standard output empty.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The -1 stays for a run that did not start, did not finish in time or crashed. No test expects
// it, so such a run fails at its first comparison.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run Melkrado(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MELKRADO_BINARY), arguments);
    Run run;
    // The output is left empty here too. Leaving the function destroys the QProcess, which kills a
    // child that is still running.
    if (!process.waitForFinished(60000))
        return run;
    // exitCode() means something only after a normal exit, so a crash is turned into -1 instead of
    // being read as a status.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Shared by the rows for the program, search and save-wav, which take the same filters. Its
// "--path" and "--incoming" entries also switch on two further checks in helpIsAnAnswer().
const QByteArrayList kSearchOptions = { "--path", "--type", "--channel", "--user", "--ext",
    "--trunk", "--number", "--min-duration", "--from", "--to", "--long-distance", "--local",
    "--outgoing", "--incoming", "--lang", "--progress" };

} // namespace

class TestCliHelp : public QObject {
    Q_OBJECT

private slots:
    void helpIsAnAnswer_data();
    void helpIsAnAnswer();
    void versionIsAnAnswer();
    void wrongCommandsAreUsageErrors_data();
    void wrongCommandsAreUsageErrors();
};

void TestCliHelp::helpIsAnAnswer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("needles");
    // Every command ends alike at each of the three stop signals, and says so.
    const QByteArrayList stopSignals
        = { "130, 143 or 129 when stopped by SIGINT, SIGTERM or SIGHUP" };
    // The blanks around "  user ", "  audit " and "  serve " are part of the match: they find the
    // command in the list, where a bare "user" would be satisfied by the option "--user" as well.
    const QByteArrayList program
        = QByteArrayList { "search", "convert", "save-wav", "  user ", "  audit ", "  serve " }
        + kSearchOptions + stopSignals;
    const QByteArrayList search = QByteArrayList { "melkrado search", "--xlsx", "--print0", "\\xHH",
        "connect_timeout=", "statement_timeout" }
        + kSearchOptions + stopSignals;
    const QByteArrayList convert
        = QByteArrayList { "melkrado convert", "--packing", "case-sensitively" } + stopSignals;
    const QByteArrayList saveWav = QByteArrayList { "melkrado save-wav", "--packing",
        "never written over a file DIR holds already" }
        + kSearchOptions + stopSignals;
    const QByteArrayList index
        = QByteArrayList { "melkrado index", "--watch", "--wait", "--full" } + stopSignals;
    QTest::newRow("--help") << QStringList { "--help" } << program;
    QTest::newRow("-h") << QStringList { "-h" } << program;
    QTest::newRow("help") << QStringList { "help" } << program;
    QTest::newRow("search --help") << QStringList { "search", "--help" } << search;
    // A help flag wins even after another option, so the whole command line has to be looked at
    // before a search starts.
    QTest::newRow("search -h after options") << QStringList { "search", "--local", "-h" } << search;
    QTest::newRow("help search") << QStringList { "help", "search" } << search;
    QTest::newRow("convert --help") << QStringList { "convert", "--help" } << convert;
    QTest::newRow("help convert") << QStringList { "help", "convert" } << convert;
    QTest::newRow("save-wav --help") << QStringList { "save-wav", "--help" } << saveWav;
    QTest::newRow("help save-wav") << QStringList { "help", "save-wav" } << saveWav;
    QTest::newRow("index --help") << QStringList { "index", "--help" } << index;
    const QByteArrayList user = QByteArrayList { "melkrado user add", "passwd", "remove", "list",
        "--admin", "--channels", "--database", "standard input" }
        + stopSignals;
    QTest::newRow("user --help") << QStringList { "user", "--help" } << user;
    QTest::newRow("help user") << QStringList { "help", "user" } << user;
    const QByteArrayList audit
        = QByteArrayList { "melkrado audit", "--since", "--user", "\\xHH" } + stopSignals;
    QTest::newRow("audit --help") << QStringList { "audit", "--help" } << audit;
    const QByteArrayList serve = QByteArrayList { "melkrado serve", "--listen", "ROOT",
        "--database", "--insecure", "--tls-cert", "--tls-key", "loopback" }
        + stopSignals;
    QTest::newRow("serve --help") << QStringList { "serve", "--help" } << serve;
}

void TestCliHelp::helpIsAnAnswer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, needles);
    const Run run = Melkrado(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    for (const QByteArray &needle : needles)
        QVERIFY2(run.out.contains(needle), needle.constData());
    // The exit status is told once.
    QCOMPARE(run.out.count("130, 143 or 129 when stopped by"), 1);
    // A search without a path walks every volume; whoever reads the options must learn that.
    if (needles.contains("--path"))
        QVERIFY(run.out.simplified().contains("without --path every mounted volume is searched"));
    // Help is read in a terminal: no line may run past its width.
    for (const QByteArray &line : run.out.split('\n'))
        QVERIFY2(QString::fromUtf8(line).size() <= 92, line.constData());
    // This looks in the raw output, line break included, so rewrapping the help text fails it. The
    // check for "--path" above runs on simplified() text and does not mind where lines break.
    if (needles.contains("--incoming"))
        QVERIFY(run.out.contains("without --outgoing or\n--incoming both directions are"));
}

void TestCliHelp::versionIsAnAnswer()
{
    const Run run = Melkrado({ "--version" });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Three groups of digits and a line feed are required: "melkrado 1.2.3" with its line feed
    // matches, "melkrado 1.2" does not.
    const QRegularExpression form(QStringLiteral("^melkrado \\d+\\.\\d+\\.\\d+\n$"));
    QVERIFY2(form.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
}

void TestCliHelp::wrongCommandsAreUsageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList { "play" };
    // The word help does not turn the run into an answer when its topic is unknown.
    QTest::newRow("help of an unknown command") << QStringList { "help", "play" };
}

void TestCliHelp::wrongCommandsAreUsageErrors()
{
    QFETCH(QStringList, arguments);
    const Run run = Melkrado(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.err.isEmpty());
}

// No application object is made. The blocking waitForFinished() needs no event loop.
QTEST_APPLESS_MAIN(TestCliHelp)
#include "test_clihelp.moc"

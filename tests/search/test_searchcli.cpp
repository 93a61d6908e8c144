/*
 * Runs the built command-line tool as a child process and checks what its caller sees: exit
 * status, standard output and standard error. Before each test, and each row of a data-driven one,
 * init() builds a fresh example tree with one TS2 and one TS4 recording, to which tests may add
 * files. Melkrado() starts the tool and gathers the results in a Run, and Lines() splits the
 * output into rows, with the totals last. The expected statuses are 0 for success, even with
 * nothing found, 2 for bad input, and 1 when output or rows were lost.
 */
#include "searchfixture.h"

#include "core/stringcatalogue.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SearchFixture;

namespace {

struct Run {
    // Stays -1 when the tool did not start, did not end in time or crashed, so it matches none of
    // the statuses the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Root reads every folder whatever its mode; the tool is then run without that power, so that a
// folder of mode 0 refuses it as it refuses any other user.
void DropPermissionOverride()
{
    // This runs in the child between fork and exec. Dropping from the bounding set takes effect at
    // exec, where root's new capabilities are limited by that set, so it must happen before the
    // tool is loaded. If either drop fails, the child ends with 126 instead of running with the
    // power to read everything. It leaves through _exit because exit would run the parent's
    // handlers and flush its copied buffers a second time.
    if (::geteuid() == 0
        && (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0
            || ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
        ::_exit(126);
}

Run Melkrado(const QStringList &arguments)
{
    QProcess process;
    process.setChildProcessModifier(DropPermissionOverride);
    process.start(QStringLiteral(MELKRADO_BINARY), arguments);
    Run run;
    // The wait also ends with false when the program could not be started; the untouched Run then
    // goes back, and its -1 fails the caller's status check. The limit is in milliseconds, so one
    // minute.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArrayList Lines(const QByteArray &out)
{
    QByteArrayList lines = out.split('\n');
    // The tool ends its last line with a line feed, which makes split() yield an empty last piece:
    // "a\nb\n" gives "a", "b" and "". Only that one piece is removed, so an empty line elsewhere
    // in the output still counts.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestSearchCli : public QObject {
    Q_OBJECT

private slots:
    void init();
    void rowsNewestFirstThenTotals();
    void badInputExitsWithTwo_data();
    void badInputExitsWithTwo();
    void nothingFoundIsNoError();
    void conditions_data();
    void conditions();
    void trunkThroughTheIndex();
    void languageOfTheTexts();
    void rawBytesOfPathsThatAreNotUtf8();
    void progressGoesToStandardError();
    void wallClockTimesInADaylightSavingGap();
    void printedFieldsAreEscaped_data();
    void printedFieldsAreEscaped();
    void print0GivesRawPaths();
    void writeErrorsOnStandardOutput_data();
    void writeErrorsOnStandardOutput();
    void leftOutIsToldWithStatusOne_data();
    void leftOutIsToldWithStatusOne();

private:
    QString root() const { return m_tree->path(); }
    std::unique_ptr<QTemporaryDir> m_tree;
};

void TestSearchCli::init()
{
    // Assigning the new folder destroys the previous one and removes its files, so nothing a test
    // adds or changes reaches the next test or data row.
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    QVERIFY(MakeExampleTree(QFile::encodeName(root())));
}

void TestSearchCli::rowsNewestFirstThenTotals()
{
    const Run run = Melkrado({ "search", "--path", root(), "--lang", "en" });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QByteArray base = QFile::encodeName(root()) + '/';
    // Ten TAB-separated cells make a row, the path last, and three make the totals. Each recording
    // lasts two minutes at 8000 weighted bytes a second, so each weighs 960000; together they are
    // 1920000, which is 00:04:00 and, divided by 1048576, 1.83 MB.
    const QByteArrayList expected = {
        "12\t6025\t2008-12-01 17:45:02\t00:02:00\t88123456\tDialOut\t1\t6025\tCity\t" + base
            + "sub/" + kTs4Name,
        "03\t8001\t2008-11-28 09:30:15\t00:02:00\t075512345678\tIncoming\t2\t8001\tDDD\t" + base
            + kTs2Name,
        "2\t00:04:00\t1.83 MB",
    };
    QCOMPARE(Lines(run.out), expected);
}

void TestSearchCli::badInputExitsWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("path that does not exist") << QStringList { "--path", "/no/such/folder" };
    // FILE is a placeholder, because the tree's path is not known yet when the data rows are
    // built; the test puts a real recording's path in its place.
    QTest::newRow("path that is a file") << QStringList { "--path", "FILE" };
    QTest::newRow("unknown option") << QStringList { "--colour", "red" };
    QTest::newRow("option without its value") << QStringList { "--channel" };
    QTest::newRow("duration not HH:MM:SS") << QStringList { "--min-duration", "2:00" };
    QTest::newRow("date that is no date") << QStringList { "--from", "2008-13-01 00:00:00" };
    QTest::newRow("unknown language") << QStringList { "--lang", "fr" };
    QTest::newRow("flag with a value") << QStringList { "--local=yes" };
    QTest::newRow("empty file type") << QStringList { "--type", "" };
    QTest::newRow("file type of spaces") << QStringList { "--type", "  " };
    QTest::newRow("empty channel") << QStringList { "--channel=" };
    QTest::newRow("empty path") << QStringList { "--path", "" };
}

void TestSearchCli::badInputExitsWithTwo()
{
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings(
        QStringLiteral("FILE"), root() + u'/' + QString::fromLatin1(kTs2Name));
    const Run run = Melkrado(QStringList { "search" } + arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    // Exactly one line is wanted, so neither a usage text nor a second message may follow the
    // reason.
    QCOMPARE(run.err.count('\n'), 1);
}

void TestSearchCli::nothingFoundIsNoError()
{
    // The tree holds channel "03", and "3" does not find it: a channel is compared as text,
    // leading zero included, unlike a trunk.
    const Run run = Melkrado({ "search", "--path", root(), "--channel", "3", "--lang", "en" });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("0\t00:00:00\t0.00 KB\n"));
}

void TestSearchCli::conditions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("channels");
    const QByteArrayList both = { "12", "03" };
    const QByteArrayList ts2 = { "03" };
    const QByteArrayList ts4 = { "12" };
    QTest::newRow("no conditions") << QStringList() << both;
    // The blanks around the pattern and its lower case must not matter; the same file is found
    // with *.TS4 as well.
    QTest::newRow("file type") << QStringList { "--type", " *.ts4 " } << ts4;
    QTest::newRow("channel as written") << QStringList { "--channel", "03" } << ts2;
    QTest::newRow("user") << QStringList { "--user=6025" } << ts4;
    QTest::newRow("extension") << QStringList { "--ext", "8001" } << ts2;
    QTest::newRow("trunk") << QStringList { "--trunk", "1" } << ts4;
    // A trunk is compared by value here: "01" finds the recording whose name and row give the
    // trunk as 1.
    QTest::newRow("trunk as the list writes it") << QStringList { "--trunk", "01" } << ts4;
    // The digits may stand anywhere in the number: 075512345678 contains 5512 from its third digit
    // on.
    QTest::newRow("part of the number") << QStringList { "--number", "5512" } << ts2;
    QTest::newRow("duration is inclusive") << QStringList { "--min-duration", "00:02:00" } << both;
    QTest::newRow("longer than both")
        << QStringList { "--min-duration", "00:02:01" } << QByteArrayList();
    QTest::newRow("range start is inclusive")
        << QStringList { "--from", "2008-12-01 17:45:02" } << ts4;
    QTest::newRow("range end is inclusive") << QStringList { "--to", "2008-11-28 09:30:15" } << ts2;
    // Naming both flags of a group is the same as naming none, so only the direction narrows this
    // search.
    QTest::newRow("incoming only")
        << QStringList { "--incoming", "--local", "--long-distance" } << ts2;
    QTest::newRow("local only") << QStringList { "--local", "--incoming", "--outgoing" } << ts4;
    // A group without any of its flags lists all of it, whatever the other group says.
    QTest::newRow("incoming alone") << QStringList { "--incoming" } << ts2;
    QTest::newRow("outgoing alone") << QStringList { "--outgoing" } << ts4;
    QTest::newRow("long distance alone") << QStringList { "--long-distance" } << ts2;
    QTest::newRow("local alone") << QStringList { "--local" } << ts4;
    QTest::newRow("both directions") << QStringList { "--incoming", "--outgoing" } << both;
    // The two groups must both hold. The local call is outgoing and the incoming one is long
    // distance, so nothing is left.
    QTest::newRow("local and incoming")
        << QStringList { "--local", "--incoming" } << QByteArrayList();
}

void TestSearchCli::conditions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, channels);
    const Run run
        = Melkrado(QStringList { "search", "--path", root(), "--lang", "en" } + arguments);
    QCOMPARE(run.exitCode, 0);
    QByteArrayList lines = Lines(run.out);
    QVERIFY(!lines.isEmpty());
    // Taking the totals line off leaves only rows in the list, and its first cell must agree with
    // their number. With no match the line reads 0 and no rows remain.
    QCOMPARE(lines.takeLast().split('\t').first(), QByteArray::number(channels.size()));
    QByteArrayList found;
    for (const QByteArray &line : lines)
        found.append(line.split('\t').first());
    QCOMPARE(found, channels);
}

// The archive index lists what the walk lists, for a trunk as the form's list writes it too.
void TestSearchCli::trunkThroughTheIndex()
{
    // The database gets a folder of its own, outside the tree being searched, and does not exist
    // before the run, so the tool has to build it first.
    QTemporaryDir indexFolder;
    QVERIFY(indexFolder.isValid());
    const Run run = Melkrado({ "search", "--path", root(), "--lang", "en", "--index", "--database",
        indexFolder.filePath("index.sqlite"), "--trunk", "01" });
    QCOMPARE(run.exitCode, 0);
    const QByteArrayList lines = Lines(run.out);
    // One recording and the totals line; the other recording is on trunk 2.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith("12\t"), run.out.constData());
}

void TestSearchCli::languageOfTheTexts()
{
    const Run run = Melkrado({ "search", "--path", root(), "--lang", "zh-TW" });
    QCOMPARE(run.exitCode, 0);
    const QByteArrayList lines = Lines(run.out);
    QCOMPARE(lines.size(), 3);
    const QByteArrayList cells = lines.first().split('\t');
    // The first row is the outgoing city call, so cells 5 and 8, counted from 0, hold its call
    // type and its area, the texts that change with the language.
    QCOMPARE(QString::fromUtf8(cells.at(5)), CatalogueTextIn(kTraditionalChineseBase, 188));
    QCOMPARE(QString::fromUtf8(cells.at(8)), CatalogueTextIn(kTraditionalChineseBase, 187));
}

void TestSearchCli::rawBytesOfPathsThatAreNotUtf8()
{
    const QByteArray folder = QFile::encodeName(root()) + "/\xff\xfe";
    QVERIFY(MakeFolder(folder));
    QVERIFY(MakeFile(folder + "/" + RecordingName("07", "20081128093015"), 800));
    // The channel keeps the two example recordings out, which leaves this row and the totals.
    const Run run = Melkrado({ "search", "--path", root(), "--channel", "07" });
    QCOMPARE(run.exitCode, 0);
    const QByteArrayList lines = Lines(run.out);
    QCOMPARE(lines.size(), 2);
    // Bytes that are not valid UTF-8 are printed as a backslash, an x and two hex digits, so the
    // expected text has eight plain characters where the folder's name has two bytes.
    const QByteArray printed = QFile::encodeName(root()) + "/\\xff\\xfe";
    QVERIFY(lines.first().endsWith("\t" + printed + "/" + RecordingName("07", "20081128093015")));
}

void TestSearchCli::progressGoesToStandardError()
{
    const Run quiet = Melkrado({ "search", "--path", root(), "--lang", "en" });
    const Run run = Melkrado({ "search", "--progress", "--path", root(), "--lang", "en" });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, quiet.out);
    // Each report starts with a carriage return to overwrite the one before it on a terminal, so
    // standard error holds them all in one line. The last one counts the root and its sub-folder.
    QVERIFY2(run.err.contains("\rfolders walked: 2, records found: 2"), run.err.constData());
    QVERIFY(run.err.endsWith('\n'));
}

void TestSearchCli::wallClockTimesInADaylightSavingGap()
{
    // 02:00 to 03:00 of this day does not exist in Berlin; a name's digits are no local time.
    const QByteArray name = RecordingName("44", "20080330023500");
    QVERIFY(MakeFile(QFile::encodeName(root()) + '/' + name, 800));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The zone is set for the child alone. The process is started here and not through Melkrado(),
    // which passes no environment of its own.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    process.setProcessEnvironment(environment);
    // The name's 02:35:00 lies between the two limits only if all three are compared as written.
    // Converting any of them to Berlin time would move it out of the missing hour or make it
    // invalid.
    process.start(QStringLiteral(MELKRADO_BINARY),
        { "search", "--path", root(), "--from", "2008-03-30 02:30:00", "--to",
            "2008-03-30 02:40:00" });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    const QByteArrayList lines = Lines(process.readAllStandardOutput());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.first().endsWith(name));
}

void TestSearchCli::printedFieldsAreEscaped_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<QByteArray>("cell"); // the dial number's own cell: the name as shown
    QTest::newRow("line feed") << QByteArray("0755\n12") << QByteArray("0755\\n12")
                               << QByteArray("0755\\n12");
    QTest::newRow("carriage return and TAB")
        << QByteArray("07\r55\t1") << QByteArray("07\\r55\\t1") << QByteArray("07\\r55\\t1");
    QTest::newRow("backslash") << QByteArray("07\\55") << QByteArray("07\\\\55")
                               << QByteArray("07\\\\55");
    QTest::newRow("terminal escape")
        << QByteArray("07\x1b[31m") << QByteArray("07\\x1b[31m") << QByteArray("07\\x1b[31m");
    // These two bytes are valid UTF-8 for U+009B, yet they are escaped one by one, since a
    // terminal may take that character as the start of a control sequence.
    QTest::newRow("C1 control") << QByteArray("07\xc2\x9b") << QByteArray("07\\xc2\\x9b")
                                << QByteArray("07\\xc2\\x9b");
    // Here the two columns differ. The path keeps the bytes as escapes, so it can be told which
    // file is meant, while the cell shows decoded text, in which each of the two bad bytes became
    // U+FFFD.
    QTest::newRow("not UTF-8") << QByteArray("07\xff\xc3") << QByteArray("07\\xff\\xc3")
                               << QByteArray("07\xef\xbf\xbd\xef\xbf\xbd");
    QTest::newRow("UTF-8 stays") << QByteArray("07\xe5\x8f\xb7") << QByteArray("07\xe5\x8f\xb7")
                                 << QByteArray("07\xe5\x8f\xb7");
}

void TestSearchCli::printedFieldsAreEscaped()
{
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, printed);
    QFETCH(QByteArray, cell);
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    QVERIFY(MakeFile(base + "05-8001-A-" + number + "-2-8001-20081128093015.TS2", 800));
    const Run run = Melkrado({ "search", "--path", dir.path() });
    QCOMPARE(run.exitCode, 0);
    const QByteArrayList lines = Lines(run.out);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().endsWith(base + "05-8001-A-" + printed + "-2-8001-20081128093015.TS2"),
        lines.first().constData());
    const QByteArrayList cells = lines.first().split('\t');
    // A TAB or line feed printed as it is would add a cell or a row; ten cells, with the trunk
    // still at index 6, show that the columns have not shifted.
    QCOMPARE(cells.size(), 10);
    QCOMPARE(cells.at(4), cell);
    QCOMPARE(cells.at(6), QByteArray("2"));
}

void TestSearchCli::print0GivesRawPaths()
{
    const QByteArray base = QFile::encodeName(root()) + '/';
    const QByteArray odd = base + "05-8001-A-07\n\xff-2-8001-20081128093015.TS2";
    QVERIFY(MakeFile(odd, 800));
    const Run run = Melkrado({ "search", "--path", root(), "--print0" });
    QCOMPARE(run.exitCode, 0);
    // Every path ends with a zero byte, the last one too, hence the empty piece at the end, and no
    // totals follow. The odd file has the same call time as the TS2 and comes before it, because
    // rows run in the reverse of the name order, 05 before 03.
    const QByteArrayList expected = { base + "sub/" + kTs4Name, odd, base + kTs2Name, "" };
    QCOMPARE(run.out.split('\0'), expected);
}

void TestSearchCli::writeErrorsOnStandardOutput_data()
{
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QStringList>("arguments");
    const QStringList search = { "search", "--path" };
    // Both argument lists end with --path so that the test can append the root as its value.
    // Channel 99 is not in the tree, so this run has no recording to convert.
    const QStringList saveWav = { "save-wav", "out", "--channel", "99", "--path" };
    QTest::newRow("search, full disk") << ">/dev/full" << search;
    QTest::newRow("search, closed") << ">&-" << search;
    QTest::newRow("save-wav, full disk") << ">/dev/full" << saveWav;
}

void TestSearchCli::writeErrorsOnStandardOutput()
{
    QFETCH(QString, redirection);
    QFETCH(QStringList, arguments);
    // The save-wav row names this folder relative to the working directory, which is set to the
    // root below.
    QVERIFY(QDir(root()).mkdir("out"));
    QProcess process;
    process.setWorkingDirectory(root());
    // The shell opens or closes standard output and then becomes the tool through exec, so the
    // exit code is the tool's own. The second "sh" fills $0, which leaves the binary and its
    // arguments for "$@" with no quoting needed.
    process.start(QStringLiteral("sh"),
        QStringList { "-c", "exec \"$@\" " + redirection, "sh", MELKRADO_BINARY } + arguments
            + QStringList { root() });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("cannot write to standard output"));
}

// A recording that cannot be scanned and a folder that cannot be read leave rows out: the tool
// names them on standard error and ends with status 1, and still lists everything else, the
// rest of the failed recording's folder included.
void TestSearchCli::leftOutIsToldWithStatusOne_data()
{
    QTest::addColumn<QByteArray>("leftOut");
    // Twice a gigabyte does not fit a signed 32-bit weighted size.
    QTest::newRow("recording that cannot be scanned")
        << QByteArray("calls/" + RecordingName("05", "20081128093015"));
    QTest::newRow("folder that cannot be read") << QByteArray("calls/locked");
}

void TestSearchCli::leftOutIsToldWithStatusOne()
{
    QFETCH(QByteArray, leftOut);
    const QByteArray base = QFile::encodeName(root()) + '/';
    // The names 01 and 09 lie before and after the failing 05 in listing order, so the last one is
    // found only if the scan goes on past the failure.
    const QByteArray first = base + "calls/" + RecordingName("01", "20081128093015");
    const QByteArray last = base + "calls/" + RecordingName("09", "20081128093015");
    QVERIFY(MakeFolder(base + "calls"));
    QVERIFY(MakeFile(first, 800));
    QVERIFY(MakeFile(last, 800));
    if (leftOut.endsWith("locked")) {
        QVERIFY(MakeFolder(base + leftOut));
        QVERIFY(MakeFile(base + leftOut + '/' + kTs2Name, 800));
        // Mode 0 refuses the listing to any user without the override, which is why Melkrado()
        // drops it for root.
        QCOMPARE(::chmod((base + leftOut).constData(), 0), 0);
    } else {
        QVERIFY(MakeFile(base + leftOut, qint64(1) << 30));
    }

    // The mode is put back right after the run, before any check can leave the test early;
    // otherwise the temporary folder could not be emptied and removed.
    const Run run = Melkrado({ "search", "--path", root(), "--lang", "en" });
    ::chmod((base + leftOut).constData(), 0755);

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(base + leftOut), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
    const QByteArrayList lines = Lines(run.out);
    // Two recordings in "calls", the two of the example tree and the totals. The file inside the
    // locked folder is not among them.
    QCOMPARE(lines.size(), 5);
    for (const QByteArray &path : { first, last, base + kTs2Name, base + "sub/" + kTs4Name })
        QVERIFY2(run.out.contains('\t' + path + '\n'), run.out.constData());
    QVERIFY(lines.last().startsWith("4\t"));
}

// No application object is created and no event loop runs; the processes are driven through
// QProcess's blocking wait calls alone.
QTEST_APPLESS_MAIN(TestSearchCli)
#include "test_searchcli.moc"

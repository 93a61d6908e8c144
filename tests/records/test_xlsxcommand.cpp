/*
 * Runs the command line program's search over a small archive of made-up recordings and compares
 * the workbook written with --xlsx to the rows printed without it. The archive is made once and
 * shared by the tests, while workbooks go beside it in the same temporary folder. The program runs
 * as a separate process, so a test sees just its exit status, its output and the files it leaves.
 * The last test builds a folder tree of its own, too deep for ordinary paths.
 */
#include "core/stringcatalogue.h"
#include "xlsxtestbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestXlsxCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void workbookHoldsTheSearchRows_data();
    void workbookHoldsTheSearchRows();
    void badOptionWritesNothing_data();
    void badOptionWritesNothing();
    void overlongPathIsCutAndItsRowNamed();

private:
    // Returns the exit status, or -1 when the program did not start, ran past a minute or crashed;
    // no test expects -1, so those cases fail the comparison.
    int runSearch(const QStringList &arguments, QByteArray *output = nullptr);
    void addRecording(const QString &name, int bytes);

    QTemporaryDir m_dir;
};

// Fills the file with zero bytes, so recordings differ just in name and size. The folder must
// exist already.
void TestXlsxCommand::addRecording(const QString &name, int bytes)
{
    QFile file(m_dir.filePath("archive/" + name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(bytes, '\0')) == bytes);
}

void TestXlsxCommand::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath("archive/sub"));
    addRecording("03-8001-A-075512345678-2-0801-20081128093015.TS2", 480000);
    // The trunk T1 is not a number, so this recording gives the one text cell in column G.
    addRecording("sub/12-6025-B-88123456-T1-6025-20081201174502.TS4", 24000);
    addRecording("07-0042-A-0123-15-8002-20090102030405.TS2", 8000);
}

int TestXlsxCommand::runSearch(const QStringList &arguments, QByteArray *output)
{
    QProcess melkrado;
    melkrado.start(QStringLiteral(MELKRADO_CLI),
        QStringList { "search", "--path", m_dir.filePath("archive") } + arguments);
    // Also false when the program could not be started at all.
    if (!melkrado.waitForFinished(60000))
        return -1;
    if (output)
        *output = melkrado.readAllStandardOutput();
    // exitCode() means something only after a normal exit.
    return melkrado.exitStatus() == QProcess::NormalExit ? melkrado.exitCode() : -1;
}

void TestXlsxCommand::workbookHoldsTheSearchRows_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("languageBase");
    QTest::newRow("English") << "en" << int(kEnglishBase);
    QTest::newRow("Traditional Chinese") << "zh-TW" << int(kTraditionalChineseBase);
}

void TestXlsxCommand::workbookHoldsTheSearchRows()
{
    QFETCH(QString, language);
    QFETCH(int, languageBase);
    QByteArray printed;
    QCOMPARE(runSearch({ "--lang", language }, &printed), 0);
    const QString workbook = m_dir.filePath("found.xlsx");
    QByteArray totals;
    // With --xlsx the rows go to the workbook and only the line of totals is printed.
    QCOMPARE(runSearch({ "--lang", language, "--xlsx", workbook }, &totals), 0);

    QStringList lines = QString::fromUtf8(printed).split('\n', Qt::SkipEmptyParts);
    // Three recordings and the totals. takeLast() below removes the totals, so the loop sees rows
    // alone.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(QString::fromUtf8(totals).trimmed(), lines.takeLast());
    XlsxTestBook book;
    QString error;
    QVERIFY2(book.open(workbook, &error), qPrintable(error));
    QVERIFY2(book.loadSheet(1, &error), qPrintable(error));
    QCOMPARE(book.rowCount(), 4);
    QCOMPARE(book.cell("A1").text, CatalogueTextIn(languageBase, 161));
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList cells = lines.at(row).split('\t');
        // Printed row 0 is sheet row 2: sheet rows count from 1 and the first holds the headings.
        const QStringList sheet = book.rowTexts(row + 2);
        // Columns A, B, E, F, H, I and J are text and must match the printed row exactly.
        for (int column : { 0, 1, 4, 5, 7, 8, 9 })
            QCOMPARE(sheet.at(column), cells.at(column));
        // Trunks such as 2 and 15 must be stored as numbers and T1 as text, yet both read back as
        // printed.
        const bool numericTrunk = cells.at(6) != "T1";
        QCOMPARE(book.cell(QStringLiteral("G%1").arg(row + 2)).type,
            QString(numericTrunk ? "n" : "inlineStr"));
        QCOMPARE(sheet.at(6), cells.at(6));
    }
}

void TestXlsxCommand::badOptionWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no file") << QStringList({ "--xlsx" });
    QTest::newRow("empty file") << QStringList({ "--xlsx=" });
    QTest::newRow("missing folder") << QStringList({ "--xlsx", "missing/out.xlsx" });
}

void TestXlsxCommand::badOptionWritesNothing()
{
    QFETCH(QStringList, arguments);
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    // Status 2 stands for a refused command, apart from the 1 that a cut path gives.
    QCOMPARE(runSearch(arguments), 2);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

// A recording so deep that its path passes what a cell holds: the workbook is written with the
// path cut and marked, the row is named on standard error, and the search ends with status 1.
void TestXlsxCommand::overlongPathIsCutAndItsRowNamed()
{
    QTemporaryDir deep;
    // 200 characters stay below the 255 bytes a Linux file system commonly allows for one name, so
    // the length has to come from depth.
    const QByteArray name(200, 'L');
    int fd = ::open(QFile::encodeName(deep.path()).constData(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < 170 && fd >= 0; ++level) { // 170 * 201 bytes: past 32,767
        // Each folder is made and opened relative to its parent's descriptor, because a system
        // call refuses a path of more than 4,096 bytes. The parent is closed on each turn, so one
        // descriptor is open at a time, and a failure gives -1 and ends the loop.
        const int below = ::mkdirat(fd, name.constData(), 0755) == 0
            ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY)
            : -1;
        ::close(fd);
        fd = below;
    }
    QVERIFY(fd >= 0);
    const int file
        = ::openat(fd, "03-8001-A-0755-2-0801-20081128093015.TS2", O_CREAT | O_WRONLY, 0644);
    // Gives the file its size without writing any data.
    QVERIFY(file >= 0 && ::ftruncate(file, 8000) == 0 && ::close(file) == 0);
    ::close(fd);

    const QString workbook = m_dir.filePath("deep.xlsx");
    QProcess melkrado;
    melkrado.start(QStringLiteral(MELKRADO_CLI),
        { "search", "--path", deep.path(), "--lang", "en", "--xlsx", workbook });
    QVERIFY(melkrado.waitForFinished(60000));
    const QByteArray errors = melkrado.readAllStandardError();
    // Removes the tree before the checks, so a failing one does not leave it on the disk.
    QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), deep.path() });

    QCOMPARE(melkrado.exitCode(), 1);
    // The recording is the first below the headings, hence row 2.
    QVERIFY2(errors.contains("32,767") && errors.endsWith(": 2\n"), errors.constData());
    QVERIFY(melkrado.readAllStandardOutput().startsWith("1\t"));
    XlsxTestBook book;
    QString error;
    QVERIFY2(book.open(workbook, &error), qPrintable(error));
    QVERIFY2(book.loadSheet(1, &error), qPrintable(error));
    const QString path = book.cell("J2").text;
    QCOMPARE(path.size(), 32767);
    // The beginning of the path survives; the cut is made at its end.
    QVERIFY(path.startsWith(deep.path() + u'/' + QString::fromLatin1(name)));
    QVERIFY(path.endsWith(QStringLiteral("[\u2026]")));
}

// No application object is needed, since waitForFinished() works without a running event loop.
QTEST_APPLESS_MAIN(TestXlsxCommand)
#include "test_xlsxcommand.moc"

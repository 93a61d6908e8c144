/*
 * Runs SpreadsheetExport on a real grid widget with a fake desktop, and judges it by the calls
 * that desktop recorded, the files left in a temporary folder and the workbook read back through
 * XlsxTestBook. A fresh desktop, folder, window and grid are built before each test, and TMPDIR is
 * pointed at the folder so that what an export leaves can be listed. A test sets the language and
 * the desktop's answers first, fills the grid once, and then builds the job. Where something must
 * happen during an export, a zero timer on the window fires while run() is still working.
 */
#include "core/addedtexts.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"
#include "records/ui/spreadsheetexport.h"
#include "xlsxtestbook.h"

#include "../support/testcontext.h"
#include <QDir>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// Lets AddedText be the type of a test data column, as pathShownWhenNoProgramOpens_data() needs.
Q_DECLARE_METATYPE(AddedText)

namespace {

// The export must ask the desktop for a program for exactly this type; the fake desktop registers
// one under it in init().
const QString kWorkbookType
    = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// Gives the ten cells of a grid row, joined by TABs; only the channel and the path vary. Both go
// into one arg() call, so a percent sign in the channel is not taken for a place marker.
QString recordRow(const QString &channel, const QString &path)
{
    return QStringLiteral("%1\t8001\t2008-11-28 09:30:15\t00:02:00\t075512345678\tIncoming\t2\t"
                          "0801\tDDD\t%2")
        .arg(channel, path);
}

} // namespace

class TestSpreadsheetExport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function, and around each data row of
    // one, so no grid, file or setting carries over.
    void init();
    void cleanup();
    void guardStartsNothing_data();
    void guardStartsNothing();
    void oneRecordOpensWorkbook_data();
    void oneRecordOpensWorkbook();
    void rowsFollowSortedGrid();
    void overlongCellIsCutAndItsRowNamed();
    void pathShownWhenNoProgramOpens_data();
    void pathShownWhenNoProgramOpens();
    void failureShowsCriticalMessageAndLeavesNothing_data();
    void failureShowsCriticalMessageAndLeavesNothing();
    void listIsLockedWhileExporting();
    void stopCancels_data();
    void stopCancels();

private:
    // Takes m_language as it is at the call, so a test must set the language before it asks for a
    // context.
    ClientContext context() { return TestContext(*m_fake, QString(), m_language); }
    void fillGrid(const QStringList &rows);
    QStringList tempFiles() const;
    void openWorkbook(XlsxTestBook &book, const QString &path);

    QScopedPointer<FakeDesktop> m_fake;
    QScopedPointer<QTemporaryDir> m_tempDir;
    QScopedPointer<QWidget> m_window;
    // Owned by m_window as its child widget, so it is valid only between init() and cleanup().
    RecordGridView *m_grid = nullptr;
    LanguageBlock m_language = kEnglishBase; // the export's
};

void TestSpreadsheetExport::init()
{
    m_fake.reset(new FakeDesktop);
    m_language = kEnglishBase;
    // A program for workbooks is registered from the start; the test that needs none clears the
    // list itself.
    m_fake->setDefaultPrograms({ { kWorkbookType, QStringLiteral("sheets.desktop") } });
    m_tempDir.reset(new QTemporaryDir);
    QVERIFY(m_tempDir->isValid());
    // Set after the folder exists, since QTemporaryDir itself follows TMPDIR. From here on an
    // export's workbook lands where tempFiles() looks.
    qputenv("TMPDIR", QFile::encodeName(m_tempDir->path()));
    m_window.reset(new QWidget);
    // The grid is built in English whatever the test asks for; m_language reaches only the export.
    m_grid = new RecordGridView(UiTexts(kEnglishBase), m_window.data());
    (new QVBoxLayout(m_window.data()))->addWidget(m_grid);
    // Leaves one row in the grid, which fillGrid() later takes away.
    m_grid->resetGrid();
}

void TestSpreadsheetExport::cleanup()
{
    // Deletes the grid along with the window. TMPDIR is dropped before the folder it names is
    // removed.
    m_window.reset();
    qunsetenv("TMPDIR");
    m_tempDir.reset();
    m_fake.reset();
}

// Puts each row in at the top, so the grid ends up in the reverse of the list: { A, B } reads B,
// A. The row left by resetGrid() is pushed to the bottom and removed at the end, so call this once
// per reset; a second call would remove a real row.
void TestSpreadsheetExport::fillGrid(const QStringList &rows)
{
    RecordGridModel &model = *m_grid->gridModel();
    for (const QString &row : rows)
        model.insertRowText(0, row);
    model.removeRow(model.rowCount() - 1);
}

// Hidden files are listed too, so that a work file with a leading dot would be noticed.
QStringList TestSpreadsheetExport::tempFiles() const
{
    return QDir(m_tempDir->path()).entryList(QDir::Files | QDir::Hidden);
}

// Loads the first sheet; sheets count from 1. A check that fails here marks the test as failed but
// returns only from this helper, so the caller still runs on.
void TestSpreadsheetExport::openWorkbook(XlsxTestBook &book, const QString &path)
{
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY2(book.loadSheet(1, &error), qPrintable(error));
}

void TestSpreadsheetExport::guardStartsNothing_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("currentRow");
    // Here fillGrid() is not called and the grid stays as resetGrid() left it; -1 leaves the
    // current cell alone.
    QTest::newRow("empty list") << QStringList() << -1;
    // fillGrid() reverses the list, so the record whose path is two blanks becomes row 0, the
    // current one, and the record with a real path sits below it.
    QTest::newRow("current row's file only blanks")
        << QStringList({ recordRow("03", "/r/a.TS2"), recordRow("04", "  ") }) << 0;
}

void TestSpreadsheetExport::guardStartsNothing()
{
    QFETCH(QStringList, rows);
    QFETCH(int, currentRow);
    if (!rows.isEmpty())
        fillGrid(rows);
    if (currentRow >= 0)
        m_grid->setCurrentIndex(m_grid->gridModel()->index(currentRow, 0));
    // run() returns only when the export is over, so the job can be a temporary and its effects
    // can be checked at once.
    SpreadsheetExport(context(), *m_grid, *m_window).run();
    // Not even the question for a default program or a message box may reach the desktop.
    QCOMPARE(m_fake->calls().size(), 0);
    QCOMPARE(tempFiles(), QStringList());
}

void TestSpreadsheetExport::oneRecordOpensWorkbook_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::newRow("English") << int(kEnglishBase);
    QTest::newRow("Traditional Chinese") << int(kTraditionalChineseBase);
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase);
}

void TestSpreadsheetExport::oneRecordOpensWorkbook()
{
    QFETCH(int, languageBase);
    m_language = LanguageBlock(languageBase);
    fillGrid({ recordRow("03", "/rec/03-8001-A-075512345678-2-0801-20081128093015.TS2") });
    // Names a recording that is not in the grid, so a caption rewritten from the exported row
    // would show up below.
    const QString caption = QStringLiteral("RecordFile  /rec/clicked-last.TS2");
    m_window->setWindowTitle(caption);
    SpreadsheetExport(context(), *m_grid, *m_window).run();

    const auto opened = m_fake->callsTo("openWithDefaultProgram");
    QCOMPARE(opened.size(), 1);
    const QString path = opened.first().arguments.value(0);
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_tempDir->path()).absolutePath());
    QVERIFY(path.endsWith(".xlsx"));
    // Exactly one file: the workbook itself, with no work file beside it.
    QCOMPARE(tempFiles(), QStringList(QFileInfo(path).fileName()));
    XlsxTestBook book;
    openWorkbook(book, path);
    // The heading row and one record.
    QCOMPARE(book.rowCount(), 2);
    QCOMPARE(book.cell("A1").text, CatalogueTextIn(languageBase, 161));
    QCOMPARE(book.cell("J1").text, CatalogueTextIn(languageBase, 168));
    QCOMPARE(book.cell("A2").text, QString("03"));
    // The call time is stored as a number, which a spreadsheet can sort and calculate with, while
    // the channel above keeps its leading zero as text.
    QCOMPARE(book.cell("C2").type, QString("n"));
    QCOMPARE(
        book.cell("J2").text, QString("/rec/03-8001-A-075512345678-2-0801-20081128093015.TS2"));
    // Both signs of a running export, the locked grid and its changed pointer, must be undone by
    // the time run() returns.
    QVERIFY(m_grid->isEnabled());
    QCOMPARE(m_fake->pointerOf(m_grid), Desktop::DefaultPointer);
    // The caption keeps naming the recording; the message tells where the workbook is.
    QCOMPARE(m_window->windowTitle(), caption);
    const auto boxes = m_fake->callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().arguments.mid(0, 3),
        QStringList({ AddedTextIn(languageBase, AddedText::WorkbookOpened)
                          .arg(QDir::toNativeSeparators(path)),
            QString::number(Desktop::Information), QString() }));
}

void TestSpreadsheetExport::rowsFollowSortedGrid()
{
    // fillGrid() turns this list round, so the grid reads 2, 9, 10 from the top. Sorting the
    // channels as text would make it 10, 2, 9; by value it stays 2, 9, 10.
    fillGrid(
        { recordRow("10", "/r/a.TS2"), recordRow("9", "/r/b.TS2"), recordRow("2", "/r/c.TS2") });
    m_grid->sortByColumn(0);
    SpreadsheetExport(context(), *m_grid, *m_window).run();
    const auto opened = m_fake->callsTo("openWithDefaultProgram");
    QCOMPARE(opened.size(), 1);
    XlsxTestBook book;
    openWorkbook(book, opened.first().arguments.value(0));
    // Sheet rows count from 1 and row 1 holds the headings, so the records start at 2.
    QCOMPARE(book.rowTexts(2).value(0), QString("2"));
    QCOMPARE(book.rowTexts(3).value(0), QString("9"));
    QCOMPARE(book.rowTexts(4).value(0), QString("10"));
}

// One cell past what a spreadsheet cell holds no longer costs the workbook: it opens, and the
// message names the row whose cell was cut.
void TestSpreadsheetExport::overlongCellIsCutAndItsRowNamed()
{
    const QString overlong = QStringLiteral("/r/") + QString(40000, u'a') + QStringLiteral(".TS2");
    fillGrid({ recordRow("03", overlong), recordRow("04", "/r/b.TS2") }); // the first goes below
    SpreadsheetExport(context(), *m_grid, *m_window).run();

    const auto boxes = m_fake->callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    // The number is the row on the sheet: the overlong record is second in the grid, and the
    // heading row makes that 3.
    QVERIFY2(boxes.first().arguments.value(0).endsWith(QStringLiteral(": 3")),
        qPrintable(boxes.first().arguments.value(0)));
    // The icon is Exclamation and not Information because part of the data did not reach the
    // workbook.
    QCOMPARE(boxes.first().arguments.value(1), QString::number(Desktop::Exclamation));
    const auto opened = m_fake->callsTo("openWithDefaultProgram");
    QCOMPARE(opened.size(), 1);
    // One box: where the workbook is, then the row that was cut.
    QVERIFY(boxes.first().arguments.value(0).startsWith(
        AddedTextIn(m_language, AddedText::WorkbookOpened)
            .arg(QDir::toNativeSeparators(opened.first().arguments.value(0)))));
    XlsxTestBook book;
    openWorkbook(book, opened.first().arguments.value(0));
    QCOMPARE(book.rowCount(), 3);
    // 32,764 units of the path and the three of the mark make exactly 32,767, the most a cell
    // holds.
    QCOMPARE(book.cell("J3").text, overlong.left(32764) + QStringLiteral("[\u2026]"));
}

void TestSpreadsheetExport::pathShownWhenNoProgramOpens_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<int>("icon");
    QTest::addColumn<AddedText>("text");
    // Having no program is reported as information; a program that is there but does not start
    // gets the exclamation icon.
    QTest::newRow("none registered") << false << int(kSimplifiedChineseBase)
                                     << int(Desktop::Information) << AddedText::WorkbookNoProgram;
    QTest::newRow("registered, fails to start")
        << true << int(kEnglishBase) << int(Desktop::Exclamation) << AddedText::WorkbookNotOpened;
}

// A workbook handed to no program shows nothing, so the user is told where it is.
void TestSpreadsheetExport::pathShownWhenNoProgramOpens()
{
    QFETCH(bool, registered);
    QFETCH(int, languageBase);
    QFETCH(int, icon);
    QFETCH(AddedText, text);
    m_language = LanguageBlock(languageBase);
    if (!registered)
        m_fake->setDefaultPrograms({});
    // Set in both cases, although with no program registered the export must not get as far as
    // trying to open the file.
    m_fake->setOpenWithDefaultProgramResult(false);
    fillGrid({ recordRow("03", "/r/a.TS2") });
    SpreadsheetExport(context(), *m_grid, *m_window).run();
    // value(0) gives an empty call when none was recorded, so a missing question fails the
    // comparison instead of crashing the test.
    QCOMPARE(
        m_fake->callsTo("defaultProgramFor").value(0).arguments, QStringList { kWorkbookType });
    QCOMPARE(m_fake->countOf("openWithDefaultProgram"), registered ? 1 : 0);
    const auto boxes = m_fake->callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    const QStringList files = tempFiles();
    QCOMPARE(files.size(), 1);
    // The path is taken from the folder and not from a recorded call, because in one of the cases
    // nothing was handed to a program.
    const QString path = QDir(m_tempDir->path()).filePath(files.first());
    QCOMPARE(boxes.first().arguments.value(0),
        AddedTextIn(languageBase, text).arg(QDir::toNativeSeparators(path)));
    QCOMPARE(boxes.first().arguments.value(1), QString::number(icon));
    QCOMPARE(boxes.first().arguments.value(2), QString());
    // The workbook is complete, so it stays where the message says.
    XlsxTestBook book;
    openWorkbook(book, path);
    QCOMPARE(book.rowCount(), 2);
}

void TestSpreadsheetExport::failureShowsCriticalMessageAndLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("tempFolder"); // "": the test's own folder, with a full disk
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QString>("saying"); // "": any text
    // No ordinary file can be created in /proc, not even by root, so this fails under any account.
    // The bases stand as numbers here: 3000 goes with English texts, 2000 with Traditional and
    // 1000 with Simplified Chinese.
    QTest::newRow("temporary folder that cannot be written")
        << QByteArray("/proc") << 3000 << QStringLiteral("Cannot create a workbook in /proc");
    QTest::newRow("temporary folder that cannot be written, Simplified Chinese")
        << QByteArray("/proc") << 1000 << QStringLiteral("无法在 /proc 中创建工作簿");
    QTest::newRow("temporary folder missing") << QByteArray("/no/such/folder") << 3000 << QString();
    QTest::newRow("disk full") << QByteArray() << 3000
                               << QStringLiteral("Cannot write the workbook");
    QTest::newRow("disk full, Traditional Chinese")
        << QByteArray() << 2000 << QStringLiteral("無法寫入活頁簿");
}

void TestSpreadsheetExport::failureShowsCriticalMessageAndLeavesNothing()
{
    QFETCH(QByteArray, tempFolder);
    QFETCH(int, languageBase);
    QFETCH(QString, saying);
    m_language = LanguageBlock(languageBase);
    QStringList rows;
    // Enough rows for the sheet's data to grow past the 64 KiB limit set below.
    for (int number = 0; number < 5000; ++number)
        rows << recordRow(QString::number(number), QStringLiteral("/r/%1.TS2").arg(number));
    fillGrid(rows);
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards without special
    // rights.
    small.rlim_cur = 64 * 1024;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once ignored, the
    // write just fails with an error, which is what the export has to handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!tempFolder.isEmpty())
        qputenv("TMPDIR", tempFolder);
    else
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    SpreadsheetExport(context(), *m_grid, *m_window).run();
    // Limit and signal handler belong to the whole process and are put back before the first
    // check, because a failing check leaves the function at once.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(m_fake->countOf("openWithDefaultProgram"), 0);
    const auto boxes = m_fake->callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    const QString text = boxes.first().arguments.value(0);
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains(saying), qPrintable(text));
    QCOMPARE(boxes.first().arguments.value(1), QString::number(Desktop::Critical));
    QCOMPARE(boxes.first().arguments.value(2), QString());
    QCOMPARE(tempFiles(), QStringList());
    QVERIFY(m_grid->isEnabled());
}

void TestSpreadsheetExport::listIsLockedWhileExporting()
{
    QStringList rows;
    for (int number = 0; number < 600; ++number)
        rows << recordRow(QString::number(number), QStringLiteral("/r/%1.TS2").arg(number));
    fillGrid(rows);
    bool ran = false;
    bool busyDuring = false;
    bool gridEnabledDuring = true;
    SpreadsheetExport job(context(), *m_grid, *m_window);
    // A zero timer fires only when events are processed, so this runs inside run(), once the
    // export lets the event loop turn.
    QTimer::singleShot(0, m_window.data(), [&] {
        ran = true;
        busyDuring = job.isBusy();
        gridEnabledDuring = m_grid->isEnabled();
    });
    QVERIFY(!job.isBusy());
    job.run();
    // Shows that the timer fired during the export; without that the values taken in it would mean
    // nothing.
    QVERIFY(ran);
    QVERIFY(busyDuring);
    QVERIFY(!gridEnabledDuring);
    QCOMPARE(m_fake->countOf("openWithDefaultProgram"), 1);
    QVERIFY(!job.isBusy());
    QVERIFY(m_grid->isEnabled());
}

void TestSpreadsheetExport::stopCancels_data()
{
    QTest::addColumn<bool>("byProgressBox");
    QTest::newRow("stop control") << false;
    QTest::newRow("progress box's button") << true;
}

void TestSpreadsheetExport::stopCancels()
{
    QFETCH(bool, byProgressBox);
    QStringList rows;
    // Enough rows that the export is still under way when the timer fires.
    for (int number = 0; number < 2000; ++number)
        rows << recordRow(QString::number(number), QStringLiteral("/r/%1.TS2").arg(number));
    fillGrid(rows);
    SpreadsheetExport job(context(), *m_grid, *m_window);
    QTimer::singleShot(0, m_window.data(), [&] {
        if (!byProgressBox) {
            job.stop();
            return;
        }
        // The progress box must be a child of the window for this lookup to find it. A failing
        // check in here leaves only the lambda, and the export then runs to its end.
        auto *progress = m_window->findChild<QProgressDialog *>();
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("ExportExcel")); // its title bar's caption
        progress->cancel();
    });
    job.run();
    QCOMPARE(m_fake->countOf("openWithDefaultProgram"), 0);
    // The user asked for the stop, so no message follows it.
    QCOMPARE(m_fake->countOf("messageBox"), 0);
    QCOMPARE(tempFiles(), QStringList());
    QVERIFY(m_grid->isEnabled());
}

// Widgets need a QApplication, which this macro creates. The .moc file is included because a
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSpreadsheetExport)
#include "test_spreadsheetexport.moc"

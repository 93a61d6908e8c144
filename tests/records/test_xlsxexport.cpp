/*
 * Writes workbooks with XlsxExport into a fresh temporary folder and reads them back with
 * XlsxTestBook to check headings, layout, cell types, sheets and cut cells. Rows reach the
 * exporter through a source that it calls again and again: each call hands over a view of one
 * stored row, and false ends the export. rowsOf() makes such a source from texts, and one test
 * makes it straight from a sorted grid. The failure tests look at the result code, and at the
 * folder, where no file may be left. The file size limit that imitates a full disk holds for the
 * whole process, so it is lifted again before anything is checked.
 */
#include "core/stringcatalogue.h"
#include "records/gridrowcodec.h"
#include "records/recordgridmodel.h"
#include "records/xlsxexport.h"
#include "records/xlsxwriterfile.h"
#include "xlsxtestbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A valid row with all ten cells; rowWithCell() swaps one of them to test a single column.
const QString kSampleRow = QStringLiteral(
    "03\t8001\t2008-11-28 09:30:15\t00:02:00\t075512345678\tIncoming\t2\t0801\tDDD\t"
    "/rec/03-8001-A-075512345678-2-0801-20081128093015.TS2");

// Rows given as texts, kept as the grid keeps such rows.
XlsxExport::RowSource rowsOf(const QStringList &rows)
{
    // The rows and the position are shared pointers so that copies of the source walk the same
    // list together, and so that the rows outlive this function.
    auto stored = std::make_shared<QList<QByteArray>>();
    // An empty text is stored as an empty byte array without going through the codec.
    for (const QString &row : rows)
        stored->append(row.isEmpty() ? QByteArray() : GridRowCodec::EncodeRowText(row));
    auto next = std::make_shared<int>(0);
    return [stored, next](QByteArrayView *row) {
        if (*next >= stored->size())
            return false;
        *row = stored->at((*next)++);
        return true;
    };
}

// The column counts from 0. A TAB inside the text adds a separator to the row, so only the last
// column, the path, can take one without shifting others.
QString rowWithCell(int column, const QString &text)
{
    QStringList cells = kSampleRow.split('\t');
    cells[column] = text;
    return cells.join('\t');
}

// Lists the descriptors this process has open. The System flag keeps entries whose link leads to
// no ordinary file, such as one already deleted. The listing itself needs a descriptor too, but
// that is the same for each call.
QStringList openFiles()
{
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// The number goes into the channel, user, dial number and path, so a row can be recognised by any
// of them: 7 gives 7, u7, 07 and /r/7.TS2.
QString numberedRow(int number)
{
    return QStringLiteral(
        "%1\tu%1\t2009-01-02 03:04:05\t00:00:07\t0%1\tDialOut\t1\t8001\tDDD\t/r/%1.TS2")
        .arg(number);
}

} // namespace

class TestXlsxExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void charactersXmlForbidsAreReplaced();
    void headers_data();
    void headers();
    void columnLayout_data();
    void columnLayout();
    void cellTypes_data();
    void cellTypes();
    void blankCellsStayBlank();
    void rowsFollowSortedGrid_data();
    void rowsFollowSortedGrid();
    void noRowsGivesHeaderOnly();
    void headerFrozenAndFiltered_data();
    void headerFrozenAndFiltered();
    void everyRowBeyond32767();
    void overlongCellsAreCut_data();
    void overlongCellsAreCut();
    void cutRowsAreNamedOnTheirSheet();
    void rowsBeyondASheetContinueOnNextSheet();
    void failureLeavesNoFile();
    void missingLibraryFailsTheWorkbook();
    void fullDiskLeavesNoFile_data();
    void fullDiskLeavesNoFile();
    void cancelLeavesNoFile();
    void replacesExistingFileKeepingPermissions();

private:
    // openSheet() reads out.xlsx, so a test that gives another name has to open the workbook
    // itself.
    XlsxExportResult exportRows(const QStringList &rows, const QString &name = "out.xlsx");
    void openSheet(XlsxTestBook &book, int sheet = 1);

    QScopedPointer<QTemporaryDir> m_dir;
};

void TestXlsxExport::init()
{
    // Replacing the pointer deletes the previous test's folder, so a listing shows only what the
    // current test left.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

XlsxExportResult TestXlsxExport::exportRows(const QStringList &rows, const QString &name)
{
    XlsxExport exporter(kEnglishBase);
    return exporter.write(m_dir->filePath(name), rowsOf(rows));
}

// Sheets count from 1. A check that fails in here returns to the caller, which goes on with the
// book as it is.
void TestXlsxExport::openSheet(XlsxTestBook &book, int sheet)
{
    QString error;
    QVERIFY2(book.open(m_dir->filePath("out.xlsx"), &error), qPrintable(error));
    QVERIFY2(book.loadSheet(sheet, &error), qPrintable(error));
}

void TestXlsxExport::charactersXmlForbidsAreReplaced()
{
    // XML 1.0 allows none of U+FFFE, U+FFFF, U+0001 and U+001B, not even in escaped form.
    const QString name = QStringLiteral("/rec/a") + QChar(0xFFFE) + u'b' + QChar(0xFFFF) + u'\x01'
        + u'\x1b' + QStringLiteral("c.TS2");
    QString row = kSampleRow;
    row.replace(QStringLiteral("/rec/03-8001-A-075512345678-2-0801-20081128093015.TS2"), name);
    QVERIFY(exportRows({ row }, QStringLiteral("out.xlsx")).ok());
    XlsxTestBook book;
    openSheet(book); // the XML reader refuses a workbook with a forbidden character
    const QChar replacement = QChar::ReplacementCharacter;
    // Each forbidden character becomes one replacement character, so the text keeps its length:
    // one before the b and three after it.
    QCOMPARE(book.rowTexts(2).last(),
        QStringLiteral("/rec/a") + replacement + u'b' + replacement + replacement + replacement
            + QStringLiteral("c.TS2"));
}

void TestXlsxExport::headers_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase);
    QTest::newRow("English") << int(kEnglishBase);
}

void TestXlsxExport::headers()
{
    QFETCH(int, languageBase);
    XlsxExport exporter { LanguageBlock(languageBase) };
    QVERIFY(exporter.write(m_dir->filePath("out.xlsx"), rowsOf({ kSampleRow })).ok());
    XlsxTestBook book;
    openSheet(book);
    // In column order. The headings for trunk and extension sit at 399 and 400, away from the
    // others, so the offsets are not one run.
    const int offsets[] = { 161, 162, 163, 164, 165, 166, 399, 400, 167, 168 };
    QStringList expected;
    for (int offset : offsets)
        expected << CatalogueTextIn(languageBase, offset);
    QCOMPARE(book.rowTexts(1), expected);
    if (languageBase == kEnglishBase) {
        // Pins the English headings as plain words, because the comparison above would follow a
        // change in the catalogue.
        QCOMPARE(expected,
            QStringList({ "Channel", "User/number", "CallTime", "Duration", "DialNumber",
                "Direction", "TRK", "EXT", "Type", "RecordFile" }));
    } else {
        // Makes sure that the language really changes the headings.
        QVERIFY(expected != XlsxExport::headerTexts(kEnglishBase));
    }
}

void TestXlsxExport::columnLayout_data()
{
    // Counts from 1, as the sheet's own column entries do, unlike the columns in cellTypes_data().
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("width"); // 0: no width of its own
    QTest::addColumn<QString>("format");
    // The format "@" marks a column as text, so a value typed into it later keeps its leading
    // zeros too.
    QTest::newRow("A channel") << 1 << 5.0 << "@";
    QTest::newRow("B user") << 2 << 10.13 << "@";
    QTest::newRow("C call time") << 3 << 16.88 << "General";
    QTest::newRow("D duration") << 4 << 9.0 << "General";
    QTest::newRow("E dial number") << 5 << 13.75 << "@";
    QTest::newRow("F direction") << 6 << 5.63 << "General";
    QTest::newRow("G trunk") << 7 << 6.13 << "General";
    QTest::newRow("H extension") << 8 << 28.75 << "@";
    QTest::newRow("I type") << 9 << 0.0 << "General";
    QTest::newRow("J record file") << 10 << 69.88 << "@";
}

void TestXlsxExport::columnLayout()
{
    QFETCH(int, column);
    QFETCH(double, width);
    QFETCH(QString, format);
    QVERIFY(exportRows({ kSampleRow }).ok());
    XlsxTestBook book;
    openSheet(book);
    const auto &columns = book.columns();
    // One entry can cover a run of columns, so the column is looked up within a range and not by
    // its position in the list.
    auto found = std::find_if(columns.begin(), columns.end(),
        [column](const auto &c) { return c.first <= column && column <= c.last; });
    // A column without a width of its own must have no entry at all.
    if (width == 0) {
        QVERIFY(found == columns.end());
        return;
    }
    QVERIFY(found != columns.end());
    // The sheet keeps widths to the pixel: 1/7 of a character.
    QVERIFY2(qAbs(XlsxTestBook::widthInCharacters(found->width) - width) < 1.0 / 7,
        qPrintable(QString::number(found->width)));
    QCOMPARE(book.numberFormat(found->style), format);
}

void TestXlsxExport::cellTypes_data()
{
    // Counts from 0, as in the row text.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cellText");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("value");
    const QString dateTime = "yyyy-mm-dd hh:mm:ss";
    QTest::newRow("channel keeps its leading zero") << 0 << "03"
                                                    << "inlineStr"
                                                    << "@"
                                                    << "03";
    QTest::newRow("user number is text") << 1 << "8001"
                                         << "inlineStr"
                                         << "@"
                                         << "8001";
    // Days count from 1900, so 28 November 2008 is day 39,780; 09:30:15 is 34,215 seconds, added
    // as a fraction of the day's 86,400.
    QTest::newRow("call time is a date-time")
        << 2 << "2008-11-28 09:30:15"
        << "n" << dateTime << QString::number(39780 + 34215 / 86400.0, 'g', 16);
    // Spreadsheets count a 29 February 1900 that never was, as day 60. That makes 1 March day 61,
    // and noon adds a half.
    QTest::newRow("call time on 1 March 1900") << 2 << "1900-03-01 12:00:00"
                                               << "n" << dateTime << "61.5";
    // Dates before that false leap day must not be shifted by it: 1 January is day 1.
    QTest::newRow("call time before the sheet's leap day") << 2 << "1900-01-01 00:00:00"
                                                           << "n" << dateTime << "1";
    // There is no month 13, so the text is kept as it came instead of being dropped or turned into
    // another date.
    QTest::newRow("invalid call time stays text") << 2 << "2008-13-28 09:30:15"
                                                  << "inlineStr"
                                                  << "General"
                                                  << "2008-13-28 09:30:15";
    // One day before the first day that the sheet can count.
    QTest::newRow("call time before 1900 stays text") << 2 << "1899-12-31 00:00:00"
                                                      << "inlineStr"
                                                      << "General"
                                                      << "1899-12-31 00:00:00";
    // Two minutes are 120 of a day's 86,400 seconds. The brackets in the format let hours run on
    // past 24 instead of starting again at 0.
    QTest::newRow("duration is a time") << 3 << "00:02:00"
                                        << "n"
                                        << "[h]:mm:ss" << QString::number(120 / 86400.0, 'g', 16);
    QTest::newRow("longest duration") << 3 << "23:59:59"
                                      << "n"
                                      << "[h]:mm:ss" << QString::number(86399 / 86400.0, 'g', 16);
    QTest::newRow("dial number keeps its leading zero") << 4 << "075512345678"
                                                        << "inlineStr"
                                                        << "@"
                                                        << "075512345678";
    // Twenty digits are more than a double can hold exactly, so as a number the last ones would be
    // lost.
    QTest::newRow("long digit string stays exact") << 4 << "12345678901234567890"
                                                   << "inlineStr"
                                                   << "@"
                                                   << "12345678901234567890";
    // These characters have a meaning in XML and must be escaped on writing to come back
    // unchanged.
    QTest::newRow("direction is plain text") << 5 << "<&>\""
                                             << "inlineStr"
                                             << "General"
                                             << "<&>\"";
    QTest::newRow("numeric trunk is a number") << 6 << "2"
                                               << "n"
                                               << "General"
                                               << "2";
    // As a number 007 is 7, so here the zeros are lost, unlike in the text columns.
    QTest::newRow("trunk with zeros reads as typed") << 6 << "007"
                                                     << "n"
                                                     << "General"
                                                     << "7";
    QTest::newRow("other trunk is text") << 6 << "T1"
                                         << "inlineStr"
                                         << "General"
                                         << "T1";
    // Sixteen digits: a spreadsheet number keeps 15, so this one has to stay text to remain exact.
    QTest::newRow("trunk too long for a number") << 6 << "1234567890123456"
                                                 << "inlineStr"
                                                 << "General"
                                                 << "1234567890123456";
    QTest::newRow("extension keeps its zero") << 7 << "0801"
                                              << "inlineStr"
                                              << "@"
                                              << "0801";
    QTest::newRow("path keeps its characters") << 9 << "/rec/a b\\c/通话 03-8001.TS2"
                                               << "inlineStr"
                                               << "@"
                                               << "/rec/a b\\c/通话 03-8001.TS2";
    // The TAB also separates cells in the row text; in the last column it must be taken as part of
    // the path and not as the start of another cell.
    QTest::newRow("path holding a TAB") << 9 << "/rec/a\tb.TS2"
                                        << "inlineStr"
                                        << "@"
                                        << "/rec/a\tb.TS2";
}

void TestXlsxExport::cellTypes()
{
    QFETCH(int, column);
    QFETCH(QString, cellText);
    QFETCH(QString, type);
    QFETCH(QString, format);
    QFETCH(QString, value);
    QVERIFY(exportRows({ rowWithCell(column, cellText) }).ok());
    XlsxTestBook book;
    openSheet(book);
    // Column 0 is A and column 9 is J; the single record is in sheet row 2.
    const XlsxTestBook::Cell cell = book.cell(QString(QChar('A' + column)) + "2");
    QCOMPARE(cell.type, type);
    QCOMPARE(book.numberFormat(cell.style), format);
    // Date-times and durations are fractions that may differ in the last digits. A billionth of a
    // day is less than a tenth of a millisecond.
    if (type == "n")
        QVERIFY2(qAbs(cell.text.toDouble() - value.toDouble()) < 1e-9, qPrintable(cell.text));
    else
        QCOMPARE(cell.text, value);
}

void TestXlsxExport::blankCellsStayBlank()
{
    // The first row has nine blank cells before its path. The second ends after its first cell,
    // and the nine missing ones must count as blank.
    QVERIFY(exportRows({ "\t\t\t\t\t\t\t\t\t/rec/x.TS2", "05" }).ok());
    XlsxTestBook book;
    openSheet(book);
    // A blank cell is not written at all, rather than written as an empty text.
    for (int column = 0; column < 9; ++column)
        QVERIFY(!book.hasCell(QString(QChar('A' + column)) + "2"));
    QCOMPARE(book.cell("J2").text, QString("/rec/x.TS2"));
    // rowTexts() gives an empty text for each cell that is missing, so the list still has ten
    // entries.
    QCOMPARE(book.rowTexts(3), QStringList({ "05", "", "", "", "", "", "", "", "", "" }));
    QVERIFY(!book.hasCell("B3"));
}

void TestXlsxExport::rowsFollowSortedGrid_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("channels");
    QTest::newRow("by channel, numbers by value") << 0 << QStringList({ "2", "9", "10" });
    QTest::newRow("by user, as text") << 1 << QStringList({ "10", "2", "9" });
}

void TestXlsxExport::rowsFollowSortedGrid()
{
    QFETCH(int, sortColumn);
    QFETCH(QStringList, channels);
    RecordGridModel grid(kEnglishBase);
    grid.emptyGrid();
    // Each row goes in at the top, so the grid reads 2, 10, 9 before sorting, which is neither of
    // the expected orders.
    for (const QString channel : { "9", "10", "2" }) {
        QStringList cells = kSampleRow.split('\t');
        // Channel and user get the same value, so both kinds of sorting are tried on the same
        // data: channels by value, users as text.
        cells[0] = cells[1] = channel;
        grid.insertRowText(0, cells.join('\t'));
    }
    // Removes the row that emptyGrid() left, pushed to the bottom by the inserts.
    grid.removeRow(grid.rowCount() - 1);
    grid.sort(sortColumn);
    int next = 0;
    XlsxExport exporter(kEnglishBase);
    const auto result = exporter.write(m_dir->filePath("out.xlsx"), [&](QByteArrayView *row) {
        if (next >= grid.rowCount())
            return false;
        *row = grid.storedRow(next++);
        return true;
    });
    QVERIFY(result.ok());
    QCOMPARE(result.rowsWritten, 3);
    XlsxTestBook book;
    openSheet(book);
    QCOMPARE(book.rowCount(), 4);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(book.cell(QStringLiteral("A%1").arg(row + 2)).text, channels.at(row));
}

void TestXlsxExport::noRowsGivesHeaderOnly()
{
    const auto result = exportRows({});
    QVERIFY(result.ok());
    QCOMPARE(result.rowsWritten, 0);
    XlsxTestBook book;
    openSheet(book);
    // The headings are written even when there are no rows, so the file is still a proper
    // workbook.
    QCOMPARE(book.rowCount(), 1);
    QCOMPARE(book.cell("J1").text, QString("RecordFile"));
}

void TestXlsxExport::headerFrozenAndFiltered_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("filterRanges"); // one per sheet
    QTest::newRow("no rows") << 0 << QStringList { "A1:J1" };
    QTest::newRow("one sheet") << 2 << QStringList { "A1:J3" };
    // With three rows to a sheet, seven make 3, 3 and 1; the heading adds one to each, so the
    // ranges end at rows 4, 4 and 2.
    QTest::newRow("rows over three sheets") << 7 << QStringList { "A1:J4", "A1:J4", "A1:J2" };
}

// The header stays in view and carries the filter on every sheet, over exactly its rows.
void TestXlsxExport::headerFrozenAndFiltered()
{
    QFETCH(int, rows);
    QFETCH(QStringList, filterRanges);
    XlsxExport exporter(kEnglishBase);
    exporter.setRowsPerSheet(3);
    QStringList texts;
    for (int number = 1; number <= rows; ++number)
        texts << numberedRow(number);
    QVERIFY(exporter.write(m_dir->filePath("out.xlsx"), rowsOf(texts)).ok());
    XlsxTestBook book;
    QString error;
    QVERIFY2(book.open(m_dir->filePath("out.xlsx"), &error), qPrintable(error));
    QCOMPARE(book.sheetCount(), filterRanges.size());
    QStringList names;
    for (int sheet = 1; sheet <= filterRanges.size(); ++sheet) {
        QVERIFY2(book.loadSheet(sheet, &error), qPrintable(error));
        // A2 is the first cell that scrolls, so row 1 alone is frozen and no column is.
        QCOMPARE(book.frozenAt(), QString("A2"));
        QCOMPARE(book.autoFilterRange(), filterRanges.at(sheet - 1));
        const QStringList ends = filterRanges.at(sheet - 1).split(':');
        // Turns the range of the sheet into the name the workbook keeps for its filter: A1:J4 on
        // the first sheet becomes Sheet1!$A$1:$J$4.
        names << QStringLiteral("Sheet%1!$A$1:$J$%2").arg(sheet).arg(ends.last().mid(1));
    }
    // The filter is recorded in two places, on the sheet and as a name in the workbook, and the
    // two must agree.
    QCOMPARE(book.filterNames(&error), names);
}

void TestXlsxExport::everyRowBeyond32767()
{
    QStringList rows;
    for (int number = 1; number <= 40000; ++number)
        rows << numberedRow(number);
    const auto result = exportRows(rows);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(result.rowsWritten, 40000);
    XlsxTestBook book;
    openSheet(book);
    QCOMPARE(book.rowCount(), 40001);
    // The last row number equals the number of rows, so none was skipped on the way.
    QCOMPARE(book.lastRow(), 40001);
    // Looks at both sides of 32,767, the largest signed 16-bit number, where a row counter that is
    // too small would go wrong.
    for (int number : { 32766, 32767, 32768, 40000 })
        QCOMPARE(book.rowTexts(number + 1).at(0), QString::number(number));
    QCOMPARE(book.cell("J40001").text, QString("/r/40000.TS2"));
}

// A cell longer than the 32,767 characters (UTF-16 units) a cell holds would fail the whole
// workbook; it is cut to the limit, on a character's edge, ends in a mark, and its row is named.
void TestXlsxExport::overlongCellsAreCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString mark = QStringLiteral("[\u2026]");
    const QString ascii = QStringLiteral("/") + QString(39999, u'a');
    // 40,000 units in all: 32,764 are kept and the mark of three fills the cell to 32,767.
    QTest::newRow("plain text") << ascii << ascii.left(32764) + mark;
    const QString limit = QStringLiteral("/") + QString(32766, u'b');
    // Exactly 32,767 units still fit, so the text must stay whole and carry no mark.
    QTest::newRow("exactly the limit") << limit << limit;
    const QString wide = QStringLiteral("/") + QString::fromUcs4(U"\U0001F600").repeated(20000);
    // 1 + 2 * 16381 units and the mark; one more would split a character.
    QTest::newRow("characters of two units") << wide << wide.left(1 + 2 * 16381) + mark;
    // Replacing a character does not change the length, so the limit falls at the same place as in
    // plain text.
    const QString forbidden = QString(40000, QChar(0x01)); // each one becomes U+FFFD
    QTest::newRow("characters XML forbids")
        << forbidden << QString(32764, QChar::ReplacementCharacter) + mark;
}

void TestXlsxExport::overlongCellsAreCut()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The long text goes into the path of the first row and the extension of the third, so that
    // the cut is not tied to one column.
    const auto result = exportRows({ rowWithCell(9, text), kSampleRow, rowWithCell(7, text) });
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(result.rowsWritten, 3);
    // Cut rows are counted from 1 over the records, without the heading. A text that fits must
    // leave the list empty.
    const QList<qint64> cut = text == expected ? QList<qint64> {} : QList<qint64> { 1, 3 };
    QCOMPARE(result.cutRows, cut);
    XlsxTestBook book;
    openSheet(book);
    QCOMPARE(book.cell("J2").text, expected);
    QCOMPARE(book.cell("H4").text, expected);
    // The row between the two cut ones must come through unchanged.
    QCOMPARE(book.cell("J3").text, kSampleRow.section(u'\t', 9));
}

void TestXlsxExport::cutRowsAreNamedOnTheirSheet()
{
    XlsxExport exporter(kEnglishBase);
    exporter.setRowsPerSheet(2);
    const QString overlong = rowWithCell(9, QString(40000, u'x'));
    const auto result = exporter.write(
        m_dir->filePath("out.xlsx"), rowsOf({ overlong, kSampleRow, kSampleRow, overlong }));
    QVERIFY2(result.ok(), qPrintable(result.message));
    // These numbers run on through the whole export and do not start again on the next sheet.
    QCOMPARE(result.cutRows, (QList<qint64> { 1, 4 }));
    const QString text = result.message;
    QVERIFY2(text.contains(QStringLiteral("32,767")), qPrintable(text));
    // The message gives rows as seen on the sheet. Record 1 is row 2 of the first sheet, which
    // goes without a sheet name; record 4 is the second on Sheet2, below its heading, hence
    // Sheet2!3.
    QVERIFY2(text.endsWith(QStringLiteral(": 2, Sheet2!3")), qPrintable(text));
}

void TestXlsxExport::rowsBeyondASheetContinueOnNextSheet()
{
    XlsxExport exporter(kEnglishBase);
    exporter.setRowsPerSheet(3);
    QStringList rows;
    for (int number = 1; number <= 7; ++number)
        rows << numberedRow(number);
    // rowsWritten counts the records and leaves out the three heading rows.
    QCOMPARE(exporter.write(m_dir->filePath("out.xlsx"), rowsOf(rows)).rowsWritten, 7);
    XlsxTestBook book;
    QString error;
    QVERIFY(book.open(m_dir->filePath("out.xlsx"), &error));
    QCOMPARE(book.sheetCount(), 3);
    const int firstOnSheet[] = { 1, 4, 7 };
    // Records and heading together: 3 + 1, 3 + 1 and 1 + 1.
    const int rowsOnSheet[] = { 4, 4, 2 };
    for (int sheet = 1; sheet <= 3; ++sheet) {
        QVERIFY(book.loadSheet(sheet, &error));
        QCOMPARE(book.rowCount(), rowsOnSheet[sheet - 1]);
        QCOMPARE(book.cell("A1").text, QString("Channel"));
        QCOMPARE(book.cell("A2").text, QString::number(firstOnSheet[sheet - 1]));
        QCOMPARE(book.columns().size(), 9);
    }
}

void TestXlsxExport::failureLeavesNoFile()
{
    XlsxExport exporter(kEnglishBase);
    const auto missing
        = exporter.write(m_dir->filePath("no/such/folder/out.xlsx"), rowsOf({ kSampleRow }));
    // The folder is not created on the way; a missing one is an error.
    QCOMPARE(missing.code, XlsxExportResult::CannotCreate);
    QVERIFY(missing.message.contains("out.xlsx"));

    // A folder in the way of the file is refused before anything is written.
    QVERIFY(QDir(m_dir->path()).mkdir("taken.xlsx"));
    // With a file inside, the folder is not empty and could not simply be removed to make room for
    // the workbook.
    QVERIFY(QFile::copy(QFINDTESTDATA("test_xlsxexport.cpp"), m_dir->filePath("taken.xlsx/x")));
    const auto taken = exporter.write(m_dir->filePath("taken.xlsx"), rowsOf({ kSampleRow }));
    QCOMPARE(taken.code, XlsxExportResult::CannotCreate);
    QVERIFY2(taken.message.contains("it is a folder"), qPrintable(taken.message));
    // Looks for files alone, so the folder taken.xlsx does not count; a work file would.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// libxlsxwriter is opened when a workbook is started; without it every step fails and says why.
void TestXlsxExport::missingLibraryFailsTheWorkbook()
{
    // No library of this name can be loaded, which stands in for a system without libxlsxwriter.
    const QByteArray missing("libmelkrado-missing-xlsxwriter.so.4");
    XlsxWriterFile file(m_dir->filePath("out.xlsx"), m_dir->path(), missing);
    QVERIFY(!file.addSheet());
    QVERIFY2(file.errorText().contains(QString::fromLatin1(missing)), qPrintable(file.errorText()));
    // checkSheet() reports no fault of its own here; the failure has to come out of addSheet() and
    // close().
    QVERIFY(file.checkSheet());
    QVERIFY(!file.close());
    // The first reason must still be there after close(), since the caller may not ask before.
    QVERIFY(file.errorText().contains(QString::fromLatin1(missing)));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestXlsxExport::fullDiskLeavesNoFile_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("fileSizeLimit");
    // The first case passes its limit while the sheet's data is still growing; in the second a
    // single row fits, but the finished workbook is larger than 4 KiB.
    QTest::newRow("while rows are written") << 5000 << 64 * 1024;
    QTest::newRow("while the file is assembled") << 1 << 4 * 1024;
}

void TestXlsxExport::fullDiskLeavesNoFile()
{
    QFETCH(int, rowCount);
    QFETCH(int, fileSizeLimit);
    // A file size limit makes every write past it fail the way a full disk does.
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Without this the signal for passing the limit would end the test program before the export
    // could see the failed write.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = rlim_t(fileSizeLimit);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QStringList rows;
    for (int number = 1; number <= rowCount; ++number)
        rows << numberedRow(number);
    const auto result = exportRows(rows);
    // Must come before the first check, because a failing one returns at once and would leave the
    // tests that follow with the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(result.code, XlsxExportResult::WriteFailed);
    QVERIFY2(result.message.contains("out.xlsx"), qPrintable(result.message));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestXlsxExport::cancelLeavesNoFile()
{
    XlsxExport exporter(kEnglishBase);
    QList<qint64> reported;
    exporter.setProgress([&](XlsxExport::Stage stage, qint64 rows) {
        reported << rows;
        // True lets the export go on. The first report, at 256 rows, does; the second, at 512,
        // stops it.
        return stage == XlsxExport::WritingRows && rows < 512;
    });
    QStringList rows;
    for (int number = 1; number <= 2000; ++number)
        rows << numberedRow(number);
    // Taken before the export so that a descriptor it leaves open shows up in the comparison
    // below.
    const QStringList openFilesBefore = openFiles();
    const auto result = exporter.write(m_dir->filePath("out.xlsx"), rowsOf(rows));
    QCOMPARE(result.code, XlsxExportResult::Cancelled);
    // Progress comes every 256 rows, and after the refusal there must be no further report, though
    // 2,000 rows were on offer.
    QCOMPARE(reported, QList<qint64>({ 256, 512 }));
    // The work file of the sheet, already unlinked, must not stay open and keep its space.
    QCOMPARE(openFiles(), openFilesBefore);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestXlsxExport::replacesExistingFileKeepingPermissions()
{
    QFile old(m_dir->filePath("out.xlsx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Write access for the owner and reading for the group, but nothing for others, which differs
    // from what a new file usually gets.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(old.setPermissions(permissions));
    int finishing = 0;
    XlsxExport exporter(kEnglishBase);
    exporter.setProgress([&](XlsxExport::Stage stage, qint64) {
        finishing += stage == XlsxExport::Finishing;
        return true;
    });
    QVERIFY(exporter.write(old.fileName(), rowsOf({ kSampleRow })).ok());
    XlsxTestBook book;
    openSheet(book);
    // The heading and one record, so the workbook has taken the place of the old contents.
    QCOMPARE(book.rowCount(), 2);
    QCOMPARE(
        QFile::permissions(old.fileName()) & ~(QFile::ReadUser | QFile::WriteUser), permissions);
    // No work file may stay beside the replaced one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList("out.xlsx"));
}

// The exporter needs no application object or event loop, so none is created.
QTEST_APPLESS_MAIN(TestXlsxExport)
#include "test_xlsxexport.moc"

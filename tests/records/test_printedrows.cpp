#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "search/foundrows.h"
#include "search/printedfield.h"

#include <QtTest>

namespace {

// One byte escaped on its own, as the printed field rules spell it out byte by byte.
QByteArray EscapedByte(uchar byte)
{
    switch (byte) {
    case '\\':
        return "\\\\";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    default:
        break;
    }
    // Alone between ASCII letters, a byte from 0x80 on is never valid UTF-8.
    if (byte < 0x20 || byte >= 0x7F)
        return "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
    return QByteArray(1, char(byte));
}

// The printed row built the slow way: every cell from the record read back from the row.
QByteArray PrintedFromRecord(QByteArrayView row)
{
    QByteArray printed;
    for (int column = 0; column < RecordColumns::Count; ++column) {
        if (column > 0)
            printed += '\t';
        printed += column == RecordColumns::RecordFile
            ? EscapePrintedField(RecordCells::PathBytes(row))
            : EscapePrintedField(RecordCells::Text(row, column).toUtf8());
    }
    return printed;
}

} // namespace

class TestPrintedRows : public QObject {
    Q_OBJECT

private slots:
    void everyByteIsEscapedWhereverItStands();
    void utf8SequencesInPlainText_data();
    void utf8SequencesInPlainText();
    void printedRowShowsTheRecord_data();
    void printedRowShowsTheRecord();
};

// Plain runs are tested eight bytes at a time, so every byte is tried at every place of a word
// and past it.
void TestPrintedRows::everyByteIsEscapedWhereverItStands()
{
    const QByteArray plain = "abcdefghijklmnopq";
    for (int byte = 0; byte < 256; ++byte) {
        for (qsizetype at = 0; at < plain.size(); ++at) {
            QByteArray field = plain;
            field[at] = char(byte);
            const QByteArray expected
                = plain.left(at) + EscapedByte(uchar(byte)) + plain.mid(at + 1);
            QCOMPARE(EscapePrintedField(field), expected);
            QByteArray back;
            QVERIFY(UnescapePrintedField(EscapePrintedField(field), &back));
            QCOMPARE(back, field);
        }
    }
}

void TestPrintedRows::utf8SequencesInPlainText_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("printed");

    QTest::newRow("letter with an accent after a word")
        << QByteArray("01234567\xc3\xa9z") << QByteArray("01234567\xc3\xa9z");
    QTest::newRow("Chinese across a word's end") << QByteArray("0123456\xe4\xb8\xad\xe6\x96\x87")
                                                 << QByteArray("0123456\xe4\xb8\xad\xe6\x96\x87");
    QTest::newRow("C1 control in a word")
        << QByteArray("ab\xc2\x85") + "cdefgh" << QByteArray("ab\\xc2\\x85cdefgh");
    QTest::newRow("sequence cut by the end")
        << QByteArray("abcdefgh\xe4\xb8") << QByteArray("abcdefgh\\xe4\\xb8");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestPrintedRows::utf8SequencesInPlainText()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, printed);
    QCOMPARE(EscapePrintedField(field), printed);
    QByteArray appended = "before\t";
    AppendEscapedField(appended, field);
    QCOMPARE(appended, "before\t" + printed);
}

void TestPrintedRows::printedRowShowsTheRecord_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<qint32>("weightedSize");
    QTest::addColumn<int>("language");

    const QByteArray folder = "/rec/Recorder01/";
    QTest::newRow("incoming long distance")
        << folder << QByteArray("03-8001-A-075512345678-2-8001-20081128093015.TS2") << 32000
        << int(kEnglishBase);
    QTest::newRow("outgoing local, Chinese texts")
        << folder << QByteArray("12-6025-B-88123456-1-6025-20081201174502.TS4") << 8000 * 4 * 61
        << int(kSimplifiedChineseBase);
    QTest::newRow("hyphens at the ends of words")
        << folder
        << QByteArray("0123456-89abcde-0123456-89abcde-0123456-89abcde-20081128093015.TS2") << 16000
        << int(kEnglishBase);
    QTest::newRow("empty fields") << folder << QByteArray("------20081128093015.TS2") << 0
                                  << int(kEnglishBase);
    QTest::newRow("call time of letters") << folder << QByteArray("a-b-c-d-e-f-xxxxxxxxxxxxxxxxxx")
                                          << 16000 << int(kTraditionalChineseBase);
    QTest::newRow("short call time")
        << folder << QByteArray("03-8001-A-0755-2-8001-2008112.TS2") << 16000 << int(kEnglishBase);
    QTest::newRow("duration past a day")
        << folder << QByteArray("03-8001-A-0755-2-8001-20081128093015.WAV") << 8000 * 90000
        << int(kEnglishBase);
    QTest::newRow("TAB in the dial number")
        << folder << QByteArray("03-8001-A-07\t55-2-8001-20081128093015.TS2") << 16000
        << int(kEnglishBase);
    QTest::newRow("invalid UTF-8 channel")
        << folder << QByteArray("\xff\x33-8001-A-0755-2-8001-20081128093015.TS2") << 16000
        << int(kEnglishBase);
    QTest::newRow("accent in the call time")
        << folder << QByteArray("03-8001-A-0755-2-8001-2008112809301\xc3\xa9.TS2") << 16000
        << int(kEnglishBase);
    QTest::newRow("C1 control in the extension")
        << folder << QByteArray("03-8001-A-0755-2-80\xc2\x85-20081128093015.TS2") << 16000
        << int(kEnglishBase);
    QTest::newRow("backslash and invalid UTF-8 in the folder")
        << QByteArray("/rec/a\\b\xfe/") << QByteArray("03-8001-A-0755-2-8001-20081128093015.TS2")
        << 16000 << int(kEnglishBase);
}

// The tool prints cells made straight from the row's bytes; they must read as the record does.
void TestPrintedRows::printedRowShowsTheRecord()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(qint32, weightedSize);
    QFETCH(int, language);
    FoundRows rows;
    rows.append(weightedSize, LanguageBlock(language), folder, name);
    const QByteArrayView row = rows.rowBytes(0);
    QByteArray printed = "kept";
    RecordCells::AppendPrintedRow(printed, row);
    QCOMPARE(printed, "kept" + PrintedFromRecord(row));
}

QTEST_APPLESS_MAIN(TestPrintedRows)
#include "test_printedrows.moc"

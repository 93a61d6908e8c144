/*
 * Checks, through Qt Test data tables, the counting of separators in a text and the decision
 * whether a file name is a recording name. Each _data slot fills the rows, and the slot of the
 * same name without that suffix runs once per row. The verdict on a name is asserted for a QString
 * and for its Latin-1 bytes, so both functions must agree.
 */
#include "search/recordname.h"

#include <QtTest>

class TestRecordName : public QObject {
    Q_OBJECT

private slots:
    void countChar_data();
    void countChar();
    void isRecordingName_data();
    void isRecordingName();
};

void TestRecordName::countChar_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    // Empty text gives -1, which keeps it apart from the 0 of a text that merely lacks the
    // separator.
    QTest::newRow("empty text") << "-"
                                << "" << -1;
    QTest::newRow("no separator") << "-"
                                  << "abc" << 0;
    QTest::newRow("six hyphens") << "-"
                                 << "03-8001-A-0755-2-8001-20081128093015.TS2" << 6;
    QTest::newRow("only hyphens") << "-"
                                  << "------" << 6;
    QTest::newRow("other dash is not a hyphen") << "-"
                                                << "a\u2013b" << 0;
    // Matches start at 0 and 2 and the fifth hyphen is left over; overlapping matches would give
    // 4.
    QTest::newRow("longer separator, non-overlapping") << "--"
                                                       << "-----" << 2;
    QTest::newRow("case-sensitive") << "ab"
                                    << "ABabAb" << 1;
    QTest::newRow("empty separator keeps text whole") << ""
                                                      << "a-b" << 0;
}

void TestRecordName::countChar()
{
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(CountChar(separator, text), count);
}

void TestRecordName::isRecordingName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("incoming TS2") << "03-8001-A-075512345678-2-8001-20081128093015.TS2" << true;
    QTest::newRow("outgoing TS4") << "12-6025-B-88123456-1-6025-20081201174502.TS4" << true;
    // 6 hyphens + 14 digits + 4 for the ending = 24; the next row drops one digit.
    QTest::newRow("shortest, 24 characters") << "------20081128093015.TS2" << true;
    QTest::newRow("23 characters") << "------2008112809301.TS2" << false;
    QTest::newRow("seventh hyphen") << "03-8001-A-0755-1234567-2-8001-20081128093015.TS2" << false;
    QTest::newRow("five hyphens") << "03-8001-A-075512345678-2-20081128093015.TS2" << false;
    QTest::newRow("no digits needed") << "a-b-c-d-e-f-xxxxxxxxxxxxxxxxxx" << true;
    QTest::newRow("empty") << "" << false;
    // Bytes 0 to 6 of the first eight-byte word are hyphens, so several hits in one word must add
    // up.
    QTest::newRow("seven hyphens within one word") << "-------20081128093015.TS2" << false;
    // The six hyphens sit at bytes 7, 15, 23, 31, 39 and 47, each the last of its eight-byte word.
    QTest::newRow("hyphens at the ends of words")
        << "0123456-89abcde-0123456-89abcde-0123456-89abcde-20081128093015.TS2" << true;
}

void TestRecordName::isRecordingName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(IsRecordingName(name), accepted);
    // A scan judges ASCII names from their bytes, eight at a time.
    QCOMPARE(IsAsciiRecordingName(name.toLatin1()), accepted);
}

QTEST_APPLESS_MAIN(TestRecordName)
#include "test_recordname.moc"

/*
 * Checks the decision whether one recording is listed for a set of search conditions. Each table
 * row changes at most one slot of criteria that otherwise list the day's calls, builds a record
 * from a file name and a size, and states the answer. CriteriaMatch judges the built record and
 * AsciiRecordFilter judges the bytes of the same name, and both must give that answer. The
 * remaining tests cover the two steps before the decision: which texts count as a channel number,
 * and how MakeCriteria turns the form's input into slot texts.
 */
#include "search/asciirecordfilter.h"
#include "search/callrecord.h"
#include "search/searchcriteria.h"

#include <QtTest>

namespace {

// The name's fields are split by hyphens: channel 03, user 8001, type A, number 075512345678,
// trunk 2, extension 8001 and the call time 2008-11-28 09:30:15. The rows below treat it as an
// incoming long-distance call.
const QString kSample = QStringLiteral("03-8001-A-075512345678-2-8001-20081128093015.TS2");

// Only the name and size vary between records. The folder and the language block stay fixed
// because no row here depends on them.
CallRecord Build(const QString &name, qint64 size)
{
    return BuildCallRecord(QStringLiteral("/rec/"), name, size, kEnglishBase).record;
}

// Lists every record of 28 November 2008 of every type and direction.
SearchCriteria OpenCriteria()
{
    // The text slots for channel, user, extension, dial part and trunk stay empty, which sets no
    // condition on them. Duration and range are filled in because an unreadable time or date there
    // lists nothing.
    SearchCriteria criteria;
    criteria[SearchCriteria::MinimumDurationSlot] = QStringLiteral("00:00:00");
    criteria[SearchCriteria::RangeStartSlot] = QStringLiteral("2008-11-28 00:00:00");
    criteria[SearchCriteria::RangeEndSlot] = QStringLiteral("2008-11-28 23:59:59");
    // This relies on the four include slots being neighbours at the end of the array, slots 8 to
    // 11. A new slot after them would be set to "1" as well.
    for (int slot = SearchCriteria::IncludeLongDistanceSlot; slot < SearchCriteria::SlotCount;
         ++slot)
        criteria[slot] = QStringLiteral("1");
    return criteria;
}

} // namespace

class TestCriteriaMatch : public QObject {
    Q_OBJECT

private slots:

    void match_data();
    void match();
    void channelNumber_data();
    void channelNumber();
    void makeCriteria();
    void makeCriteriaWithoutChoicesListsNothing();
};

void TestCriteriaMatch::match_data()
{
    // The slot is the plain index into the criteria, and -1 leaves them open. Indexes 0 to 11
    // stand for channel, user, extension, dial part, minimum duration, trunk, range start, range
    // end, long distance, local, outgoing and incoming.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("listed");

    const qint64 two = 480000; // 120 seconds of TS2
    const QString local = QStringLiteral("12-6025-B-88123456-1-6025-20081128174502.TS2");
    // Every field that may be unusual is so here: a channel with a letter, type AY, which is
    // neither incoming nor outgoing, and an empty number.
    const QString odd = QStringLiteral("A1-6025-AY--1-6025-20081128174502.TS2");

    QTest::newRow("open criteria") << -1 << "" << kSample << two << true;
    QTest::newRow("channel 03 matches 03") << 0 << "03" << kSample << two << true;
    QTest::newRow("channel 3 misses 03") << 0 << "3" << kSample << two << false;
    // The texts are equal and still do not match, because a channel condition has to be a number
    // first.
    QTest::newRow("channel A1 is no number") << 0 << "A1" << odd << two << false;
    QTest::newRow("signed decimal channel")
        << 0 << "+3.5"
        << "+3.5-8001-A-0755-2-8001-20081128093015.TS2" << two << true;
    QTest::newRow("channel slot is not trimmed here") << 0 << " 03" << kSample << two << false;
    QTest::newRow("user equal") << 1 << "8001" << kSample << two << true;
    QTest::newRow("user prefix") << 1 << "800" << kSample << two << false;
    QTest::newRow("extension equal") << 2 << "8001" << kSample << two << true;
    QTest::newRow("extension other") << 2 << "8002" << kSample << two << false;
    // A trunk from the form's list ("00" ... "130") names the recorders' "1", "2" ...
    const QString trunkT1 = QStringLiteral("03-8001-A-0755-T1-8001-20081128093015.TS2");
    const QString trunkZeros
        = QStringLiteral("03-8001-A-0755-0000000000000000000002-8001-20081128093015.TS2");
    QTest::newRow("trunk equal") << 5 << "2" << kSample << two << true;
    // Trunks made of plain digits are compared without their leading zeros, so "02" names "2".
    // With a sign or a letter in it, a trunk has to match character by character, as the rows for
    // "+2", "T1" and "T01" show.
    QTest::newRow("trunk 02 names 2") << 5 << "02" << kSample << two << true;
    QTest::newRow("trunk 20 misses 2") << 5 << "20" << kSample << two << false;
    QTest::newRow("trunk 2 names a long run of zeros") << 5 << "2" << trunkZeros << two << true;
    QTest::newRow("trunk 00 names no 2") << 5 << "00" << kSample << two << false;
    QTest::newRow("trunk +2 is text") << 5 << "+2" << kSample << two << false;
    QTest::newRow("trunk T1 exactly") << 5 << "T1" << trunkT1 << two << true;
    QTest::newRow("trunk T01 misses T1") << 5 << "T01" << trunkT1 << two << false;
    QTest::newRow("trunk 1 misses T1") << 5 << "1" << trunkT1 << two << false;
    // U+FF12 is a full-width two, which Qt's own digit test accepts as a digit. Trunks must count
    // ASCII digits alone, or this row would be listed.
    QTest::newRow("wide digits are no trunk 2")
        << 5 << QStringLiteral("\uFF12") << kSample << two << false;
    QTest::newRow("dial part inside") << 3 << "5512" << kSample << two << true;
    QTest::newRow("dial part at start") << 3 << "0755" << kSample << two << true;
    QTest::newRow("dial part absent") << 3 << "5513" << kSample << two << false;
    QTest::newRow("duration equal to minimum") << 4 << "00:02:00" << kSample << two << true;
    // At 4,000 bytes a second, 479,999 bytes are a little under 120 seconds. The fraction is
    // dropped, so the call lasts 00:01:59 and misses the minimum.
    QTest::newRow("duration 1 s short") << 4 << "00:02:00" << kSample << two - 1 << false;
    // 345,600,000 bytes are 86,400 seconds, a full day, which a time of day cannot hold. The
    // duration stops at 23:59:59 instead of wrapping round to 00:00:00.
    QTest::newRow("day-long call is 23:59:59")
        << 4 << "23:59:59" << kSample << qint64(345600000) << true;
    // An empty minimum does not mean "no minimum": unlike an empty channel or user, it lists
    // nothing.
    QTest::newRow("minimum not a time") << 4 << "" << kSample << two << false;
    // Both ends of the range belong to it. The call is at 09:30:15, so one second more at the
    // start or one less at the end leaves it out.
    QTest::newRow("call at range start") << 6 << "2008-11-28 09:30:15" << kSample << two << true;
    QTest::newRow("call before range") << 6 << "2008-11-28 09:30:16" << kSample << two << false;
    QTest::newRow("call at range end") << 7 << "2008-11-28 09:30:15" << kSample << two << true;
    QTest::newRow("call after range") << 7 << "2008-11-28 09:30:14" << kSample << two << false;
    QTest::newRow("range from last month") << 6 << "2008-10-31 23:59:59" << kSample << two << true;
    QTest::newRow("range start not a date")
        << 6 << "2008-11-31 00:00:00" << kSample << two << false;
    QTest::newRow("range end without time") << 7 << "2008-11-28" << kSample << two << false;
    QTest::newRow("month 13 never listed")
        << 6 << "0001-01-01 00:00:00"
        << "03-8001-A-0755-2-8001-20081328093015.TS2" << two << false;
    // As text, 2008-11-28 25:30:15 lies between the two ends of this range, so it takes a check of
    // the call time itself to keep the record out.
    QTest::newRow("hour 25 never listed")
        << 7 << "9999-12-31 23:59:59"
        << "03-8001-A-0755-2-8001-20081128253015.TS2" << two << false;
    QTest::newRow("without long distance") << 8 << "0" << kSample << two << false;
    QTest::newRow("without long distance, local") << 8 << "0" << local << two << true;
    QTest::newRow("without local") << 9 << "0" << local << two << false;
    QTest::newRow("without local, long distance") << 9 << "0" << kSample << two << true;
    QTest::newRow("empty number is local") << 9 << "0" << odd << two << false;
    QTest::newRow("without outgoing") << 10 << "0" << local << two << false;
    QTest::newRow("without outgoing, incoming") << 10 << "0" << kSample << two << true;
    QTest::newRow("without incoming") << 11 << "0" << kSample << two << false;
    QTest::newRow("without incoming, outgoing") << 11 << "0" << local << two << true;
    QTest::newRow("AY is neither, incoming off") << 11 << "0" << odd << two << true;
    QTest::newRow("AY is neither, outgoing off") << 10 << "0" << odd << two << true;
    // A box counts as ticked for the exact text "1" alone; other numbers and padded text count as
    // cleared.
    QTest::newRow("box text 2 is not ticked") << 11 << "2" << kSample << two << false;
    QTest::newRow("box text ' 1' is not ticked") << 11 << " 1" << kSample << two << false;
    QTest::newRow("wide digits are no channel 03")
        << 0 << QStringLiteral("\uFF10\uFF13") << kSample << two << false;
    QTest::newRow("user with an accent")
        << 1 << QStringLiteral("8001\u00E9") << kSample << two << false;
    QTest::newRow("dial part with an accent")
        << 3 << QStringLiteral("\u00E9") << kSample << two << false;
    // The time field has 13 digits instead of 14. Even open criteria leave such a record out.
    QTest::newRow("short call-time field never listed")
        << -1 << ""
        << "03-8001-A-0755-2-8001-2008112809301.TS2" << two << false;
}

void TestCriteriaMatch::match()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(bool, listed);
    SearchCriteria criteria = OpenCriteria();
    if (slot >= 0)
        criteria[slot] = text;
    const CallRecord record = Build(name, size);
    QCOMPARE(CriteriaMatch(criteria, record), listed);
    // A scan judges plain ASCII names from their bytes, and must judge them alike.
    const RecordRow::NameFields fields = RecordRow::SplitNameBytes(name.toLatin1());
    QCOMPARE(AsciiRecordFilter(criteria).passes(fields, record.WeightedSize), listed);
}

void TestCriteriaMatch::channelNumber_data()
{
    // A number here is an optional sign, digits and at most one point, with at least one digit on
    // either side of it. ".5" and "5." pass, while "+" and "." have no digit and fail.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");

    QTest::newRow("two digits") << "03" << true;
    QTest::newRow("sign and point") << "-1.5" << true;
    QTest::newRow("point first") << ".5" << true;
    QTest::newRow("point last") << "5." << true;
    QTest::newRow("sign alone") << "+" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("letter") << "A1" << false;
    QTest::newRow("inner space") << "1 2" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCriteriaMatch::channelNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(IsChannelNumber(text), number);
}

// Spaces around the typed texts are removed but a tab is kept, so "8001\t" stays as it is.
// CriteriaMatch does not trim, which makes this the place where padding has to go.
void TestCriteriaMatch::makeCriteria()
{
    CriteriaInput input;
    input.channel = QStringLiteral("  03 ");
    input.userNumber = QStringLiteral(" 8001");
    input.extension = QStringLiteral("8001\t");
    input.dialPart = QStringLiteral(" 0755 ");
    input.minimumDuration = QTime(0, 2, 0);
    input.trunk = QStringLiteral("2 ");
    input.rangeStart = QDateTime(QDate(2008, 11, 28), QTime(9, 30, 15));
    input.rangeEnd = QDateTime(QDate(2008, 11, 28), QTime(23, 59, 59));
    input.includeLongDistance = true;
    input.includeIncoming = true;

    const SearchCriteria criteria = MakeCriteria(input);
    const std::array<QString, SearchCriteria::SlotCount> expected = { "03", "8001", "8001\t",
        "0755", "00:02:00", "2", "2008-11-28 09:30:15", "2008-11-28 23:59:59", "1", "0", "0", "1" };
    QCOMPARE(criteria.texts, expected);

    // The tab would keep the extension from matching, so it is replaced before the criteria are
    // tried on a record. The second size is one byte short of two minutes.
    SearchCriteria withoutTab = criteria;
    withoutTab[SearchCriteria::ExtensionSlot] = QStringLiteral("8001");
    QVERIFY(CriteriaMatch(withoutTab, Build(kSample, 480000)));
    QVERIFY(!CriteriaMatch(withoutTab, Build(kSample, 479999)));
}

// The include boxes work as two pairs, and each pair needs a tick: long distance or local, and
// outgoing or incoming. With long distance alone the record is still left out, because no
// direction is chosen.
void TestCriteriaMatch::makeCriteriaWithoutChoicesListsNothing()
{
    CriteriaInput input;
    input.rangeStart = QDateTime(QDate(2008, 11, 28), QTime(0, 0, 0));
    input.rangeEnd = QDateTime(QDate(2008, 11, 28), QTime(23, 59, 59));
    const CallRecord record = Build(kSample, 480000);
    QVERIFY(!CriteriaMatch(MakeCriteria(input), record));

    input.includeLongDistance = true;
    QVERIFY(!CriteriaMatch(MakeCriteria(input), record));
    input.includeIncoming = true;
    QVERIFY(CriteriaMatch(MakeCriteria(input), record));

    // The widest range that dates can be written in still lists the record.
    input.rangeStart = QDateTime(QDate(1, 1, 1), QTime(0, 0, 0));
    input.rangeEnd = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    // Year 1 has to be written with four digits, or the text would no longer have the form in
    // which range ends are read.
    QCOMPARE(
        MakeCriteria(input)[SearchCriteria::RangeStartSlot], QStringLiteral("0001-01-01 00:00:00"));
    QVERIFY(CriteriaMatch(MakeCriteria(input), record));
}

QTEST_APPLESS_MAIN(TestCriteriaMatch)
#include "test_criteriamatch.moc"

#include "search/callrecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Ends in a slash because folder and name are joined without a separator, as the path in the row
// text shows.
const QString kFolder = QStringLiteral("/rec/2008/");
const QString kSample = QStringLiteral("03-8001-A-075512345678-2-8001-20081128093015.TS2");

// Every field of a record, so that two records compare as a whole.
QStringList AllFields(const CallRecord &r)
{
    // The refill tests see only what is listed here, so a field added to the record needs an entry
    // too. Numbers and flags become text to fit into one list.
    return { r.FolderPath, r.RecordFileName, r.Channel, r.UserNumber, r.DirectionCode, r.DialNumber,
        r.Trk, r.Ext, r.CallTimeDigits, r.FileType, r.CallTime, QString::number(r.WeightedSize),
        QString::number(r.DurationSeconds), r.DurationText, r.DirectionText, r.TypeText,
        QString::number(r.CallTimeValid), QString::number(r.CallTimeKey) };
}

// The default size gives two minutes for a TS2 file: 480,000 bytes weigh 960,000, at 8,000
// weighted bytes a second.
CallRecord Build(const QString &name, qint64 size = 480000, LanguageBlock language = kEnglishBase)
{
    const CallRecordResult result = BuildCallRecord(kFolder, name, size, language);
    // QVERIFY returns without a value when it fails, so it can't be used in a function with a
    // result; a warning puts the reason into the test log instead.
    if (!result.ok())
        qWarning() << result.message;
    return result.record;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once for each row.
class TestCallRecord : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void callTimeValidity_data();
    void callTimeValidity();
    void sizeAndDuration_data();
    void sizeAndDuration();
    void sizeOutOfRange_data();
    void sizeOutOfRange();
    void durationText_data();
    void durationText();
    void directionAndTypeTexts_data();
    void directionAndTypeTexts();
    void textsFollowTheLanguage();
    void rowText();
    void callDateTime();
    void refilledRecordEqualsFreshOne();
    void failedRefillKeepsRecord();
};

void TestCallRecord::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("fields"); // Channel ... Ext, CallTimeDigits, FileType, CallTime

    QTest::newRow("incoming long distance")
        << kSample
        << QStringList { "03", "8001", "A", "075512345678", "2", "8001", "20081128093015", "TS2",
               "2008-11-28 09:30:15" };
    QTest::newRow("outgoing local") << "12-6025-B-88123456-1-6025-20081201174502.TS4"
                                    << QStringList { "12", "6025", "B", "88123456", "1", "6025",
                                           "20081201174502", "TS4", "2008-12-01 17:45:02" };
    // Six hyphens alone still make seven fields, so empty ones must keep their place and not be
    // dropped by the split.
    QTest::newRow("fields 1 to 6 empty")
        << "------20081128093015.TS2"
        << QStringList { "", "", "", "", "", "", "20081128093015", "TS2", "2008-11-28 09:30:15" };
    // Spaces, letters and case pass through unchanged; nothing is trimmed or checked when the name
    // is split.
    QTest::newRow("fields kept as written")
        << " 3 -x8001-AY- 0755-T2-e-20081128093015.ts2"
        << QStringList { " 3 ", "x8001", "AY", " 0755", "T2", "e", "20081128093015", "ts2",
               "2008-11-28 09:30:15" };
    // CallTimeDigits keeps the whole field, while the readable call time is cut from its first 14
    // characters.
    QTest::newRow("digits beyond the 14th ignored")
        << "03-8001-A-0755-2-8001-20081128093015123.TS2"
        << QStringList { "03", "8001", "A", "0755", "2", "8001", "20081128093015123", "TS2",
               "2008-11-28 09:30:15" };
    // With 12 digits nothing is left for the seconds, yet the separators stay, so the text ends in
    // a colon.
    QTest::newRow("short time field leaves empty parts")
        << "aa-bb-A-dd-ee-ff-200811280930.TS2"
        << QStringList { "aa", "bb", "A", "dd", "ee", "ff", "200811280930", "TS2",
               "2008-11-28 09:30:" };
    // The type is the last three characters whatever they are, here hyphens that also separate
    // fields. With no digits at all, the call time is down to its separators.
    QTest::newRow("empty seventh field")
        << "abcdefghijklmnopqrstuvw------"
        << QStringList { "abcdefghijklmnopqrstuvw", "", "", "", "", "", "", "---", "-- ::" };
}

void TestCallRecord::fields()
{
    QFETCH(QString, name);
    QFETCH(QStringList, fields);
    const CallRecord r = Build(name);
    QCOMPARE(QStringList({ r.Channel, r.UserNumber, r.DirectionCode, r.DialNumber, r.Trk, r.Ext,
                 r.CallTimeDigits, r.FileType, r.CallTime }),
        fields);
    QCOMPARE(r.FolderPath, kFolder);
    QCOMPARE(r.RecordFileName, name);
}

void TestCallRecord::callTimeValidity_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("valid");

    QTest::newRow("ordinary") << "20081128093015" << true;
    QTest::newRow("month 13") << "20081328093015" << false;
    QTest::newRow("month 00") << "20080028093015" << false;
    QTest::newRow("hour 25") << "20081128253015" << false;
    // Hour 24 is refused as well, although some notations use it for midnight at the end of a day.
    QTest::newRow("hour 24") << "20081128243015" << false;
    QTest::newRow("minute 60") << "20081128096015" << false;
    QTest::newRow("second 60") << "20081128093060" << false;
    QTest::newRow("last second of the year") << "20081231235959" << true;
    QTest::newRow("day 00") << "20081100093015" << false;
    QTest::newRow("30 April") << "20080430093015" << true;
    QTest::newRow("31 April") << "20080431093015" << false;
    QTest::newRow("29 February of a leap year") << "20080229093015" << true;
    QTest::newRow("29 February of a common year") << "20090229093015" << false;
    // A century is a leap year only if 400 divides it, so 1900 has no 29 February but 2000 has
    // one.
    QTest::newRow("29 February 1900, no leap century") << "19000229093015" << false;
    QTest::newRow("29 February 2000, leap century") << "20000229093015" << true;
    // QDate knows no year 0, so this fails although month, day and time are in range.
    QTest::newRow("year 0000 does not exist") << "00000101000000" << false;
    QTest::newRow("letter among the digits") << "2008112809301X" << false;
    QTest::newRow("sign among the digits") << "2008-1128093015" << false;
    // Unicode counts this character as a digit, so a check by QChar::isDigit would let it through;
    // only 0 to 9 may pass.
    QTest::newRow("fullwidth digit") << "2008112809301\uFF15" << false;
    QTest::newRow("13 digits") << "2008112809301" << false;
    // Extra digits do no harm, as only the first 14 are judged; one digit too few, as in the row
    // above, makes the time invalid.
    QTest::newRow("17 digits") << "20081128093015999" << true;
}

void TestCallRecord::callTimeValidity()
{
    QFETCH(QString, digits);
    QFETCH(bool, valid);
    // The sign case needs its hyphen in field 7, so build the record's digits directly there.
    const CallRecord r = Build(QStringLiteral("03-8001-A-0755-2-8001-") + digits + ".TS2");
    if (!digits.contains(u'-')) {
        QCOMPARE(r.CallTimeDigits, digits);
        QCOMPARE(r.CallTimeValid, valid);
    }
    // The key is read from the digits themselves in every row, so the sign case is judged here
    // even though its record was left out above.
    qint64 key = 0;
    QCOMPARE(ReadCallTimeKey(digits, &key), valid);
    // The key is the first 14 digits read as one decimal number, so 20081128093015999 gives
    // 20081128093015. Keys of valid times therefore sort in order of time.
    if (valid)
        QCOMPARE(key, digits.left(14).toLongLong());
}

void TestCallRecord::sizeAndDuration_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("weighted");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");

    // TS2 bytes count twice and TS4 bytes four times, so 480,000 and 240,000 bytes both weigh
    // 960,000 and last 120 seconds.
    QTest::newRow("TS2") << "TS2" << qint64(480000) << 960000 << 120 << "00:02:00";
    // The type is compared with its case, so ts2 gets no factor and lasts half as long as TS2.
    QTest::newRow("lower-case ts2 weighs 1")
        << "ts2" << qint64(480000) << 480000 << 60 << "00:01:00";
    QTest::newRow("wav weighs 1") << "wav" << qint64(480000) << 480000 << 60 << "00:01:00";
    QTest::newRow("TS4") << "TS4" << qint64(240000) << 960000 << 120 << "00:02:00";
    // Seconds are rounded down: one weighted byte short of 8,000 still gives 0.
    QTest::newRow("7,999 weighted bytes") << "WAV" << qint64(7999) << 7999 << 0 << "00:00:00";
    QTest::newRow("empty file") << "TS2" << qint64(0) << 0 << 0 << "00:00:00";
    // 691,199,998 / 8,000 is just under 86,400 and is cut to 86,399.
    QTest::newRow("just under a day")
        << "TS2" << qint64(345599999) << 691199998 << 86399 << "23:59:59";
    // The cap applies to the text alone; DurationSeconds keeps the full 86,400.
    QTest::newRow("a day is capped")
        << "TS2" << qint64(345600000) << 691200000 << 86400 << "23:59:59";
    // The weighted size must fit into an int, whose maximum is 2,147,483,647. Twice 1,073,741,823
    // is 2,147,483,646, and one more byte would pass the limit.
    QTest::newRow("largest TS2") << "TS2" << qint64(1073741823) << 2147483646 << 268435
                                 << "23:59:59";
    QTest::newRow("largest TS4") << "TS4" << qint64(536870911) << 2147483644 << 268435
                                 << "23:59:59";
    QTest::newRow("largest other")
        << "wav" << qint64(2147483647) << 2147483647 << 268435 << "23:59:59";
}

void TestCallRecord::sizeAndDuration()
{
    QFETCH(QString, fileType);
    QFETCH(qint64, size);
    QFETCH(int, weighted);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    const CallRecord r = Build("03-8001-A-075512345678-2-8001-20081128093015." + fileType, size);
    QCOMPARE(r.FileType, fileType);
    QCOMPARE(r.WeightedSize, weighted);
    QCOMPARE(r.DurationSeconds, seconds);
    QCOMPARE(r.DurationText, text);
}

void TestCallRecord::sizeOutOfRange_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<qint64>("size");

    // Each of the first three sizes weighs exactly 2,147,483,648, one more than an int can hold.
    QTest::newRow("TS2 one byte too large") << "TS2" << qint64(1073741824);
    QTest::newRow("TS4 one byte too large") << "TS4" << qint64(536870912);
    QTest::newRow("other one byte too large") << "wav" << qint64(2147483648LL);
    // Four times this size is 2 to the power of 64, too much even for a qint64, so the limit can't
    // be checked on a product that has already overflowed.
    QTest::newRow("far beyond") << "TS4" << (qint64(1) << 62);
}

void TestCallRecord::sizeOutOfRange()
{
    QFETCH(QString, fileType);
    QFETCH(qint64, size);
    const QString name = "03-8001-A-075512345678-2-8001-20081128093015." + fileType;
    const CallRecordResult result = BuildCallRecord(kFolder, name, size, kEnglishBase);
    QCOMPARE(result.code, CallRecordResult::SizeOutOfRange);
    QVERIFY(!result.ok());
    // In the user's words: no byte counts, no integer widths.
    QCOMPARE(result.message, kFolder + name + " is too large to list.");
}

void TestCallRecord::durationText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "00:00:00";
    QTest::newRow("two minutes") << qint64(120) << "00:02:00";
    // 32,766 is 9 hours (32,400) plus 366 seconds, which are 6 minutes and 6 seconds.
    QTest::newRow("32,766") << qint64(32766) << "09:06:06";
    QTest::newRow("86,399") << qint64(86399) << "23:59:59";
    QTest::newRow("86,400 capped") << qint64(86400) << "23:59:59";
    // Ten thousand million doesn't fit into 32 bits; if it were narrowed before the cap, some
    // unrelated time would appear.
    QTest::newRow("far beyond capped") << qint64(10000000000LL) << "23:59:59";
}

void TestCallRecord::durationText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(DurationText(seconds), text);
}

void TestCallRecord::directionAndTypeTexts_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("dialNumber");
    QTest::addColumn<QString>("directionText");
    QTest::addColumn<QString>("typeText");

    QTest::newRow("A, leading 0") << "A"
                                  << "075512345678"
                                  << "Incoming"
                                  << "DDD";
    QTest::newRow("B, local") << "B"
                              << "88123456"
                              << "DialOut"
                              << "City";
    // Only a direction of exactly A reads as incoming; AY, a lower-case a and an empty field all
    // fall to DialOut.
    QTest::newRow("AY is not A") << "AY"
                                 << "0"
                                 << "DialOut"
                                 << "DDD";
    QTest::newRow("lower-case a is not A") << "a"
                                           << "8"
                                           << "DialOut"
                                           << "City";
    QTest::newRow("empty direction and number") << ""
                                                << ""
                                                << "DialOut"
                                                << "City";
    // The number counts as long distance only if its very first character is 0, and the leading
    // space is not skipped.
    QTest::newRow("0 not first") << "A"
                                 << " 0755"
                                 << "Incoming"
                                 << "City";
}

void TestCallRecord::directionAndTypeTexts()
{
    QFETCH(QString, direction);
    QFETCH(QString, dialNumber);
    QFETCH(QString, directionText);
    QFETCH(QString, typeText);
    const CallRecord r
        = Build("03-8001-" + direction + "-" + dialNumber + "-2-8001-" + "20081128093015.TS2");
    QCOMPARE(r.DirectionText, directionText);
    QCOMPARE(r.TypeText, typeText);
}

void TestCallRecord::textsFollowTheLanguage()
{
    CallRecord r = Build(kSample, 480000, kSimplifiedChineseBase);
    QCOMPARE(r.DirectionText, QStringLiteral("呼入"));
    QCOMPARE(r.TypeText, QStringLiteral("长途"));
    // The opposite direction and type, so that both texts of each pair are seen in this language.
    r = Build("03-8001-B-88123456-2-8001-20081128093015.TS2", 480000, kSimplifiedChineseBase);
    QCOMPARE(r.DirectionText, QStringLiteral("呼出"));
    QCOMPARE(r.TypeText, QStringLiteral("市话"));

    // Going back to English shows that the language comes with each call and isn't remembered from
    // the one before.
    r = Build(kSample);
    QCOMPARE(r.DirectionText, QStringLiteral("Incoming"));
    QCOMPARE(r.TypeText, QStringLiteral("DDD"));
}

void TestCallRecord::rowText()
{
    const CallRecord r = Build(kSample);
    const QString row = RowText(r);
    QCOMPARE(row,
        QStringLiteral("03\t8001\t2008-11-28 09:30:15\t00:02:00\t075512345678\tIncoming\t2\t"
                       "8001\tDDD\t/rec/2008/")
            + kSample);

    // Empty fields must still give their cells, or later values would slide into the wrong
    // columns. The split keeps empty parts, so ten cells have to come out.
    const QStringList cells = RowText(Build("------20081128093015.TS2", 0)).split(u'\t');
    QCOMPARE(cells.size(), 10);
    QCOMPARE(cells,
        QStringList({ "", "", "2008-11-28 09:30:15", "00:00:00", "", "DialOut", "", "", "City",
            "/rec/2008/------20081128093015.TS2" }));
}

void TestCallRecord::callDateTime()
{
    QCOMPARE(CallDateTime(Build(kSample)), QDateTime(QDate(2008, 11, 28), QTime(9, 30, 15)));
    // Month 13 gives an invalid QDateTime, not one carried over into January of the next year.
    QVERIFY(!CallDateTime(Build("03-8001-A-0755-2-8001-20081328093015.TS2")).isValid());
}

void TestCallRecord::refilledRecordEqualsFreshOne()
{
    // Long fields first, then empty and shorter ones, so that stale characters would show.
    const QStringList names = { "130-80011234-AY-075512345678901-15-80011234-20081128093015999.TS4",
        "------20080229235959.ts2", kSample, "3-1-B-8-2-1-20081328093015.wav" };
    // One record serves the whole loop, so each round starts from what the previous name left
    // behind.
    CallRecord record;
    QList<CallRecord> kept;
    for (const QString &name : names) {
        // The folder changes for one name and back again, so a folder kept from the round before
        // would show.
        const QString folder = (name == kSample) ? QStringLiteral("/other/") : kFolder;
        QString message;
        // The types weigh 480,001 bytes differently, so the duration changes each round: 240, 60,
        // 120 and 60 seconds. The last name also turns a valid call time into an invalid one.
        QCOMPARE(FillCallRecord(record, folder, name, 480001, kEnglishBase, &message),
            CallRecordResult::Ok);
        QCOMPARE(AllFields(record),
            AllFields(BuildCallRecord(folder, name, 480001, kEnglishBase).record));
        kept.append(record); // shares the buffers that the next refill must not overwrite
    }
    // Checked after the loop, when every later refill has had its chance to write into a buffer
    // shared with a kept copy.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(kept.at(i).RecordFileName, names.at(i));
    QCOMPARE(kept.first().DialNumber, QStringLiteral("075512345678901"));
}

void TestCallRecord::failedRefillKeepsRecord()
{
    CallRecord record = Build(kSample);
    const QStringList before = AllFields(record);
    QString message;
    QCOMPARE(FillCallRecord(
                 record, kFolder, "------20081128093015.TS4", 536870912, kEnglishBase, &message),
        CallRecordResult::SizeOutOfRange);
    QVERIFY(message.contains("------20081128093015.TS4"));
    QCOMPARE(AllFields(record), before);
    // The description is in the search's language, as the window shows it.
    QCOMPARE(FillCallRecord(record, kFolder, "------20081128093015.TS4", 536870912,
                 kTraditionalChineseBase, &message),
        CallRecordResult::SizeOutOfRange);
    QVERIFY2(message.contains(QStringLiteral("太大,無法列出")), qPrintable(message));
}

// Runs the tests without an application object, as nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestCallRecord)
#include "test_callrecord.moc"

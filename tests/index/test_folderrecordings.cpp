/*
 * Checks that FolderRecordings splits a file name into the same fields and call time as
 * BuildCallRecord, which serves as the reference. One test takes awkward names one at a time, the
 * other puts 2000 rows in one object and reads them back. Both turn the two sides into lists of
 * UTF-8 bytes through WalkFields and KeptFields and compare those.
 */
#include "index/folderrecordings.h"
#include "search/callrecord.h"

#include <QFile>
#include <QtTest>

namespace {

using Field = FolderRecordings::Field;

// The fields as the walk's record holds them, in the order of FolderRecordings::Field.
QList<QByteArray> WalkFields(const CallRecord &record)
{
    // KeptFields goes by field number, so this order must change together with the enum.
    return { record.Channel.toUtf8(), record.UserNumber.toUtf8(), record.Ext.toUtf8(),
        record.Trk.toUtf8(), record.DialNumber.toUtf8() };
}

QList<QByteArray> KeptFields(const FolderRecordings &recordings, size_t index)
{
    QList<QByteArray> fields;
    // The cast relies on the fields being numbered from 0 without gaps, with FieldCount after the
    // last.
    for (int field = 0; field < FolderRecordings::FieldCount; ++field)
        fields.append(recordings.field(index, Field(field)).toByteArray());
    return fields;
}

} // namespace

class FolderRecordingsTest : public QObject {
    Q_OBJECT

private slots:
    void fieldsAsTheWalkReadsThem_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("03-8001-A-075512345678-2-8001-20081128093015.TS2");
        // Six hyphens with nothing between them leave every part before the call time empty.
        QTest::newRow("empty fields") << QByteArray("------20081128093015.TS2");
        QTest::newRow("call time too short") << QByteArray("01-8001-A-0755-1-8001-2008112809.TS2");
        QTest::newRow("no such day") << QByteArray("01-8001-A-0755-1-8001-20080230093015.TS2");
        QTest::newRow("year zero") << QByteArray("01-8001-A-0755-1-8001-00000101000000.TS2");
        // Eighteen digits, four more than a date and time to the second take.
        QTest::newRow("digits past fourteen")
            << QByteArray("01-8001-A-0755-1-8001-200811280930151234.TS4");
        QTest::newRow("control characters")
            << QByteArray("0\t2-8\\01-A-0755\n12\r34-2-8001-20081128093015.TS2");
        QTest::newRow("UTF-8") << QByteArray("\xe9\x80\x9a-8001-A-0755-2-\xe5\x88\x86-"
                                             "20081128093015.TS2");
        QTest::newRow("bytes not UTF-8")
            << QByteArray("02-8\xff"
                          "01-B-55125\xfe-\\N-8001-20081128093015.TS4");
        // Thirteen digits and one two-byte character: 15 bytes, but 14 characters once decoded, so
        // a check on length alone would let it pass.
        QTest::newRow("non-ASCII call time")
            << QByteArray("01-8001-A-0755-1-8001-2008112809301\xc3\xa9.TS2");
    }

    // Each field, and the call time, is what the walk's record of the same name holds.
    void fieldsAsTheWalkReadsThem()
    {
        QFETCH(QByteArray, name);
        const CallRecordResult walk
            = BuildCallRecord(QStringLiteral("/"), QFile::decodeName(name), 0, kEnglishBase);
        // Names with a bad call time must give a record too; only its CallTimeValid tells them
        // apart.
        QVERIFY(walk.ok());
        FolderRecordings recordings;
        recordings.add(name, 4000, true);
        QCOMPARE(recordings.size(), size_t(1));
        QCOMPARE(recordings.name(0).toByteArray(), name);
        QCOMPARE(KeptFields(recordings, 0), WalkFields(walk.record));
        const FolderRecordings::Row &row = recordings.row(0);
        QCOMPARE(row.hasCallTime, walk.record.CallTimeValid);
        // Without a valid call time the row must hold 0, whatever key the walk's record has.
        QCOMPARE(row.callTime, walk.record.CallTimeValid ? walk.record.CallTimeKey : 0);
        QCOMPARE(row.size, qint64(4000));
        QVERIFY(row.mayGrow);
    }

    // Rows added later grow the shared buffer; the texts of the earlier ones stay theirs.
    void manyRowsKeepTheirTexts()
    {
        FolderRecordings recordings;
        QList<QByteArray> names;
        for (int i = 0; i < 2000; ++i) {
            // Row 3, for example, is "3-83-A-", the bytes ff and fe, then
            // "3-1-9-200901011200001003.TS2". Every third row has bytes that are not UTF-8, so
            // both kinds of text lie mixed in the buffer.
            names.append(QByteArray::number(i) + "-8" + QByteArray::number(i % 7) + "-A-"
                + (i % 3 ? QByteArray("0755") : QByteArray("\xff\xfe")) + QByteArray::number(i)
                + "-1-9-20090101120000" + QByteArray::number(1000 + i % 9000) + ".TS2");
            recordings.add(names.last(), i, i % 2 == 0);
        }
        // A second loop, as checking each row right after its add() would miss texts that a later
        // add() disturbs.
        for (int i = 0; i < 2000; ++i) {
            const CallRecordResult walk = BuildCallRecord(
                QStringLiteral("/"), QFile::decodeName(names.at(i)), 0, kEnglishBase);
            QCOMPARE(recordings.name(size_t(i)).toByteArray(), names.at(i));
            QCOMPARE(KeptFields(recordings, size_t(i)), WalkFields(walk.record));
            QCOMPARE(recordings.row(size_t(i)).size, qint64(i));
            QCOMPARE(recordings.row(size_t(i)).mayGrow, i % 2 == 0);
        }
    }
};

// No application object is made, so the tests must not need an event loop.
QTEST_APPLESS_MAIN(FolderRecordingsTest)
#include "test_folderrecordings.moc"

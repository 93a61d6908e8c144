/*
 * Follows a password record from text to comparison and back. The fixed reference records prove
 * that the hash agrees with another implementation, and created records prove the round trip
 * through toText and parse. Two tables then separate the ways a bad record can fail: a damaged one
 * is refused by parse, while a tampered one still parses but matches no password. The last test
 * calls the hash function directly, so its limits hold even when no record was parsed first.
 */
#include "access/base64.h"
#include "access/passwordrecord.h"
#include "access/sodiumhash.h"

#include <QtTest>

namespace {

// Made with the reference Argon2 library (argon2id_hash_raw, t=2, m=64 KiB, p=1, salt 00..0f),
// so they pin the algorithm, its version, the parameter units and the text layout.
const QString kReferenceRecord = QStringLiteral("$argon2id$v=19$m=64,t=2$AAECAwQFBgcICQoLDA0ODw==$"
                                                "nIfAaJi8GFFmabVKi5XTbmIpRklNelXCbzkaBAYGjBk=");
const QString kReferencePassword = QStringLiteral("correct horse");
const QString kReferenceUtf8Record
    = QStringLiteral("$argon2id$v=19$m=64,t=2$AAECAwQFBgcICQoLDA0ODw==$Mrq2NP1Zrk+p+"
                     "x7RC4OaglVh2ZOsKG7yVBFJDw1ebe4=");

// The salt and hash of kReferenceRecord on their own, 16 and 32 bytes once decoded. A row can
// spoil one part of the record and keep the others valid, so that part alone explains the refusal.
const QString kSalt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
const QString kHash = QStringLiteral("nIfAaJi8GFFmabVKi5XTbmIpRklNelXCbzkaBAYGjBk=");

// Joins the parts without checking them, so broken ones pass through unchanged. With "v=19",
// "m=64,t=2", kSalt and kHash the result is kReferenceRecord.
QString Record(
    const QString &version, const QString &parameters, const QString &salt, const QString &hash)
{
    return QStringLiteral("$argon2id$%1$%2$%3$%4").arg(version, parameters, salt, hash);
}

} // namespace

class TestPasswordRecord : public QObject {
    Q_OBJECT

private slots:
    void matchesReferenceHashes();
    void createdRecordRoundTrips();
    void everyRecordHasItsOwnSalt();
    void damagedRecordIsRefused_data();
    void damagedRecordIsRefused();
    void tamperedRecordMatchesNothing_data();
    void tamperedRecordMatchesNothing();
    void hashRefusesParametersBeyondTheCaps_data();
    void hashRefusesParametersBeyondTheCaps();
};

void TestPasswordRecord::matchesReferenceHashes()
{
    const auto record = PasswordRecord::parse(kReferenceRecord);
    QVERIFY(record.has_value());
    QCOMPARE(record->opsLimit(), quint64(2));
    // The text counts memory in KiB but the record reports bytes: m=64 becomes 65536.
    QCOMPARE(record->memLimitBytes(), quint64(64 * 1024));
    QVERIFY(record->matches(kReferencePassword));
    QVERIFY(!record->matches(QStringLiteral("Correct horse")));
    QVERIFY(!record->matches(QString()));
    QCOMPARE(record->toText(), kReferenceRecord);

    const auto utf8 = PasswordRecord::parse(kReferenceUtf8Record);
    QVERIFY(utf8.has_value());
    // The password holds characters outside Latin-1, so this match depends on the encoding in
    // which it is turned into bytes before hashing.
    QVERIFY(utf8->matches(QString::fromUtf8("\u5bc6\u7801 p\u00e4ssword")));
}

void TestPasswordRecord::createdRecordRoundTrips()
{
    const auto created = PasswordRecord::create(QStringLiteral("s3cret pass"));
    // The code is compared first because the next line dereferences the record, which is there
    // only on success.
    QCOMPARE(created.code, PasswordRecordResult::Ok);
    const QString text = created.record->toText();
    QVERIFY(PasswordRecord::hasMarker(text));
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QVERIFY(!text.contains(QStringLiteral("s3cret")));

    const auto parsed = PasswordRecord::parse(text);
    QVERIFY(parsed.has_value());
    // The parsed limits must equal the interactive ones, which shows both what create uses and
    // that the conversion to text and back loses nothing.
    QCOMPARE(parsed->opsLimit(), SodiumHash::InteractiveOpsLimit());
    QCOMPARE(parsed->memLimitBytes(), SodiumHash::InteractiveMemLimitBytes());
    QCOMPARE(parsed->salt().size(), SodiumHash::kSaltBytes);
    QCOMPARE(parsed->hash().size(), SodiumHash::kHashBytes);
    QVERIFY(parsed->matches(QStringLiteral("s3cret pass")));
    QVERIFY(!parsed->matches(QStringLiteral("s3cret pasS")));
    QVERIFY(!parsed->matches(text));
}

void TestPasswordRecord::everyRecordHasItsOwnSalt()
{
    const auto first = PasswordRecord::create(QStringLiteral("same"));
    const auto second = PasswordRecord::create(QStringLiteral("same"));
    QVERIFY(first.record && second.record);
    // The same password gives different salts, so equal passwords cannot be recognised by
    // comparing records.
    QVERIFY(first.record->salt() != second.record->salt());
    QVERIFY(first.record->toText() != second.record->toText());
}

void TestPasswordRecord::damagedRecordIsRefused_data()
{
    QTest::addColumn<QString>("text");
    // The valid parameters and version shared by the rows below, where each row departs from them
    // or from the salt and hash in one place.
    const QString p = QStringLiteral("m=64,t=2");
    const QString v = QStringLiteral("v=19");
    QTest::newRow("marker only") << QStringLiteral("$argon2id$");
    QTest::newRow("hash missing") << QStringLiteral("$argon2id$v=19$m=64,t=2$") + kSalt;
    QTest::newRow("extra part") << Record(v, p, kSalt, kHash) + QStringLiteral("$AAAA");
    QTest::newRow("other version") << Record(QStringLiteral("v=16"), p, kSalt, kHash);
    QTest::newRow("parameters swapped") << Record(v, QStringLiteral("t=2,m=64"), kSalt, kHash);
    QTest::newRow("parameter not a number") << Record(v, QStringLiteral("m=6x,t=2"), kSalt, kHash);
    QTest::newRow("parameter with sign") << Record(v, QStringLiteral("m=+64,t=2"), kSalt, kHash);
    QTest::newRow("parameter missing") << Record(v, QStringLiteral("m=64"), kSalt, kHash);
    QTest::newRow("no operations") << Record(v, QStringLiteral("m=64,t=0"), kSalt, kHash);
    // Argon2 needs at least 8 KiB for each lane, so 4 KiB cannot be computed.
    QTest::newRow("memory below minimum") << Record(v, QStringLiteral("m=4,t=2"), kSalt, kHash);
    // 262144 KiB are 256 MiB, so this row asks for a single KiB more.
    QTest::newRow("memory just above cap")
        << Record(v, QStringLiteral("m=262145,t=1"), kSalt, kHash);
    QTest::newRow("four TiB of memory")
        << Record(v, QStringLiteral("m=4294967295,t=1"), kSalt, kHash);
    QTest::newRow("memory overflowing")
        << Record(v, QStringLiteral("m=999999999999,t=1"), kSalt, kHash);
    QTest::newRow("operations beyond cap")
        << Record(v, QStringLiteral("m=64,t=4294967295"), kSalt, kHash);
    QTest::newRow("salt not Base64") << Record(v, p, QStringLiteral("!!!!!!!!"), kHash);
    QTest::newRow("hash not Base64") << Record(v, p, kSalt, QStringLiteral("nIfA aJi8"));
    QTest::newRow("salt empty") << Record(v, p, QString(), kHash);
    // The salt must have exactly the length the hash function takes. This row and the next are
    // valid Base64 with 8 and 24 bytes instead of 16.
    QTest::newRow("salt of 8 bytes") << Record(v, p, Base64Encode("12345678"), kHash);
    QTest::newRow("salt of 24 bytes") << Record(v, p, Base64Encode(QByteArray(24, 'x')), kHash);
    QTest::newRow("hash of 8 bytes") << Record(v, p, kSalt, Base64Encode("12345678"));
    QTest::newRow("hash of 80 bytes") << Record(v, p, kSalt, Base64Encode(QByteArray(80, 'h')));
}

void TestPasswordRecord::damagedRecordIsRefused()
{
    QFETCH(QString, text);
    // The marker alone decides that a text counts as a record. It must still be recognised when
    // the rest is broken, or a caller could take the damaged record for a plain password.
    QVERIFY(PasswordRecord::hasMarker(text));
    QVERIFY(!PasswordRecord::parse(text).has_value());
}

void TestPasswordRecord::tamperedRecordMatchesNothing_data()
{
    QTest::addColumn<QString>("text");
    const QString p = QStringLiteral("m=64,t=2");
    const QString v = QStringLiteral("v=19");
    QByteArray flipped = *Base64Decode(kHash);
    // Changes only the lowest bit of the first byte, 0x9c to 0x9d, so the length stays right and
    // the comparison has to notice a single bit.
    flipped[0] = char(flipped[0] ^ 1);
    QTest::newRow("other operations") << Record(v, QStringLiteral("m=64,t=3"), kSalt, kHash);
    QTest::newRow("other memory") << Record(v, QStringLiteral("m=128,t=2"), kSalt, kHash);
    QTest::newRow("other salt") << Record(v, p, Base64Encode(QByteArray(16, 's')), kHash);
    QTest::newRow("one hash bit flipped") << Record(v, p, kSalt, Base64Encode(flipped));
    // 24 characters are six whole Base64 groups and decode to 18 bytes. parse accepts that length,
    // so it is left to matches to refuse the shortened hash.
    QTest::newRow("hash cut short") << Record(v, p, kSalt, kHash.left(24));
}

void TestPasswordRecord::tamperedRecordMatchesNothing()
{
    QFETCH(QString, text);
    const auto record = PasswordRecord::parse(text);
    // Parsing has to succeed here, otherwise the refusal would come from parse and say nothing
    // about matches.
    QVERIFY(record.has_value());
    QVERIFY(!record->matches(kReferencePassword));
}

void TestPasswordRecord::hashRefusesParametersBeyondTheCaps_data()
{
    // Qt Test checks the type of each value against its column, hence the quint64 casts on plain
    // numbers in the rows.
    QTest::addColumn<quint64>("ops");
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<int>("saltBytes");
    QTest::addColumn<int>("hashBytes");
    const quint64 kib = 1024;
    // The plus binds tighter than the shift operator, so the cell receives the cap plus 1024
    // bytes.
    QTest::newRow("memory above the cap")
        << quint64(1) << SodiumHash::kMaxMemLimitBytes + kib << 16 << 32;
    // The inner shift is in parentheses so that it is computed and not taken as two cells. 4 << 30
    // is 2^32, which would become 0 if it were cut to 32 bits.
    QTest::newRow("gigabytes of memory") << quint64(1) << (quint64(4) << 30) << 16 << 32;
    QTest::newRow("operations above the cap")
        << SodiumHash::kMaxOpsLimit + 1 << 64 * kib << 16 << 32;
    QTest::newRow("no operations") << quint64(0) << 64 * kib << 16 << 32;
    QTest::newRow("short salt") << quint64(1) << 64 * kib << 8 << 32;
    QTest::newRow("hash too short") << quint64(1) << 64 * kib << 16 << 8;
    QTest::newRow("hash too long") << quint64(1) << 64 * kib << 16 << 65;
}

void TestPasswordRecord::hashRefusesParametersBeyondTheCaps()
{
    QFETCH(quint64, ops);
    QFETCH(quint64, memory);
    QFETCH(int, saltBytes);
    QFETCH(int, hashBytes);
    const auto result
        = SodiumHash::Argon2idHash("pw", QByteArray(saltBytes, 's'), ops, memory, hashBytes);
    // The refusal must carry its own code and leave the hash empty, so a caller cannot mistake it
    // for a result.
    QCOMPARE(result.code, SodiumHash::HashResult::BadParameters);
    QVERIFY(result.hash.isEmpty());
}

QTEST_APPLESS_MAIN(TestPasswordRecord)
#include "test_passwordrecord.moc"

/*
 * Checks the Base64 code from both sides. Encoding is compared with fixed texts and with Qt's own
 * encoder, decoding by a round trip and by texts that must be refused. A slot ending in _data
 * fills a table, and Qt Test then runs the slot of the same name once for each row.
 */
#include "access/base64.h"

#include <QRandomGenerator>
#include <QtTest>

class TestBase64 : public QObject {
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void encodeGroup_data();
    void encodeGroup();
    void agreesWithQtOnEveryLength();
    void decodeRoundTrip();
    void decodeRefusesForeignText_data();
    void decodeRefusesForeignText();
};

void TestBase64::encode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The test vectors of RFC 4648 section 10, then bytes that reach "+", "/" and zero bits.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("f") << QByteArray("f") << "Zg==";
    QTest::newRow("fo") << QByteArray("fo") << "Zm8=";
    QTest::newRow("foo") << QByteArray("foo") << "Zm9v";
    QTest::newRow("foob") << QByteArray("foob") << "Zm9vYg==";
    QTest::newRow("fooba") << QByteArray("fooba") << "Zm9vYmE=";
    QTest::newRow("foobar") << QByteArray("foobar") << "Zm9vYmFy";
    // The 24 bits fb ff bf split into the six-bit values 62, 63, 62, 63, which are the last two
    // letters of the alphabet.
    QTest::newRow("plus and slash") << QByteArray("\xfb\xff\xbf", 3) << "+/+/";
    QTest::newRow("zero bytes") << QByteArray(4, '\0') << "AAAAAA==";
    QTest::newRow("all ones") << QByteArray(3, '\xff') << "////";
}

void TestBase64::encode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Base64Encode(bytes), text);
}

void TestBase64::encodeGroup_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QString>("text");
    QTest::newRow("one byte ends in two fillers") << QByteArray("M") << "TQ==";
    QTest::newRow("two bytes end in one filler") << QByteArray("Ma") << "TWE=";
    QTest::newRow("three bytes need no filler") << QByteArray("Man") << "TWFu";
    // The eight one bits fill the first letter and two bits of the second: 111111 110000 is 63 and
    // 48, so "/" and "w".
    QTest::newRow("missing bits are zero") << QByteArray("\xff", 1) << "/w==";
}

void TestBase64::encodeGroup()
{
    QFETCH(QByteArray, group);
    QFETCH(QString, text);
    QCOMPARE(EncodeGroup(group.constData(), int(group.size())), text);
}

void TestBase64::agreesWithQtOnEveryLength()
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(4648);
    for (int length = 0; length <= 100; ++length) {
        QByteArray bytes(length, '\0');
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        const QString text = Base64Encode(bytes);
        QCOMPARE(text, QString::fromLatin1(bytes.toBase64()));
        // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8, and 0 bytes give 0.
        QCOMPARE(text.size(), (length + 2) / 3 * 4);
        QVERIFY(!text.contains(QLatin1Char('\n')));
    }
}

void TestBase64::decodeRoundTrip()
{
    // The explicit length keeps the leading zero byte, which would otherwise end the literal at
    // once.
    for (const QByteArray &bytes :
        { QByteArray(), QByteArray("a"), QByteArray("\0\xfe\x7f", 3), QByteArray(31, '\x5a') }) {
        const auto decoded = Base64Decode(Base64Encode(bytes));
        QVERIFY(decoded.has_value());
        QCOMPARE(*decoded, bytes);
    }
}

void TestBase64::decodeRefusesForeignText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("length not a multiple of four") << "Zm9vY";
    QTest::newRow("missing filler") << "Zg";
    QTest::newRow("filler in the middle") << "Zg==Zm9v";
    QTest::newRow("three fillers") << "Z===";
    // "Z" and "h" are 011001 100001. The first eight bits are "f" and the last four are 0001, so
    // accepting this would give "f" a second spelling beside "Zg==".
    QTest::newRow("stray bits before the filler") << "Zh==";
    QTest::newRow("URL alphabet") << "-_-_";
    QTest::newRow("blank inside") << "Zm 9v";
    QTest::newRow("line break") << "Zm9v\nYmFy";
    QTest::newRow("non-Latin letter") << QString::fromUtf8("Zm9\u00e9");
    QTest::newRow("outside Latin-1") << QString::fromUtf8("Zm9\u5bc6");
}

void TestBase64::decodeRefusesForeignText()
{
    QFETCH(QString, text);
    QVERIFY(!Base64Decode(text).has_value());
}

QTEST_APPLESS_MAIN(TestBase64)
#include "test_base64.moc"

#include "audio/g726codec.h"

#include <QRandomGenerator>
#include <QtTest>

// Makes the enum known to QMetaType, so that it can be a column of test data.
Q_DECLARE_METATYPE(G726Packing)

namespace {

QByteArray randomCodes(int count, int bits, quint32 seed)
{
    // The caller's fixed seed makes a failure repeatable. bounded excludes its upper end, so 4
    // bits give words from 0 to 15.
    QRandomGenerator random(seed);
    QByteArray codes(count, '\0');
    for (char &code : codes)
        code = char(random.bounded(1 << bits));
    return codes;
}

// Packs code words as the named order defines it, independently of libavcodec.
QByteArray pack(const QByteArray &codes, int bits, G726Packing packing)
{
    const int perByte = 8 / bits;
    // The number of words must be a multiple of perByte: the size is rounded down, and leftover
    // words would have no byte to go into.
    QByteArray bytes(codes.size() / perByte, '\0');
    for (int i = 0; i < codes.size(); ++i) {
        const int slot = i % perByte;
        // The 4-bit words 1 and 2 get the shifts 0 and 4 in RFC 3551 order, which makes 0x21, and
        // the shifts 4 and 0 in AAL2 order, which makes 0x12.
        const int shift = packing == G726Packing::Rfc3551 ? slot * bits : 8 - (slot + 1) * bits;
        bytes[i / perByte] = char(quint8(bytes[i / perByte]) | (quint8(codes[i]) << shift));
    }
    return bytes;
}

QVector<qint16> decode(const QByteArray &data, int bits, G726Packing packing)
{
    G726Codec codec(bits, packing);
    QVector<qint16> samples(codec.samplesFor(data.size()));
    samples.resize(codec.decode(
        reinterpret_cast<const quint8 *>(data.constData()), data.size(), samples.data()));
    return samples;
}

} // namespace

class TestG726Codec : public QObject {
    Q_OBJECT

private slots:
    void packingOrder_data();
    void packingOrder();
    void firstCodeWordSitsWhereThePackingSays_data();
    void firstCodeWordSitsWhereThePackingSays();
    void encoderWaitsForWholeFrames();
    void invalidRate();
    void missingLibraryIsReported();
};

void TestG726Codec::packingOrder_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<G726Packing>("packing");
    QTest::addColumn<G726Packing>("other");
    QTest::newRow("32 kbit/s, RFC 3551") << 4 << G726Packing::Rfc3551 << G726Packing::Aal2;
    QTest::newRow("32 kbit/s, AAL2") << 4 << G726Packing::Aal2 << G726Packing::Rfc3551;
    QTest::newRow("16 kbit/s, RFC 3551") << 2 << G726Packing::Rfc3551 << G726Packing::Aal2;
    QTest::newRow("16 kbit/s, AAL2") << 2 << G726Packing::Aal2 << G726Packing::Rfc3551;
}

// Known code words, packed by hand in either order, decode alike when read in that order.
void TestG726Codec::packingOrder()
{
    QFETCH(int, bits);
    QFETCH(G726Packing, packing);
    QFETCH(G726Packing, other);
    const QByteArray codes = randomCodes(4000, bits, 7);
    const QVector<qint16> expected = decode(pack(codes, bits, other), bits, other);
    QCOMPARE(expected.size(), codes.size());

    const QByteArray packed = pack(codes, bits, packing);
    QCOMPARE(decode(packed, bits, packing), expected);
    QVERIFY(decode(packed, bits, other) != expected);
}

void TestG726Codec::firstCodeWordSitsWhereThePackingSays_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<G726Packing>("packing");
    QTest::addColumn<G726Packing>("other");
    QTest::addColumn<int>("byte");
    // The first code word is a negative one (its sign bit set), every other one is zero.
    QTest::newRow("32 kbit/s, RFC 3551") << 4 << G726Packing::Rfc3551 << G726Packing::Aal2 << 0x08;
    QTest::newRow("32 kbit/s, AAL2") << 4 << G726Packing::Aal2 << G726Packing::Rfc3551 << 0x80;
    QTest::newRow("16 kbit/s, RFC 3551") << 2 << G726Packing::Rfc3551 << G726Packing::Aal2 << 0x02;
    QTest::newRow("16 kbit/s, AAL2") << 2 << G726Packing::Aal2 << G726Packing::Rfc3551 << 0x80;
}

// From its reset state the decoder's first sample takes the first code word's sign, so the
// sign shows which bits each packing reads first: the low ones for RFC 3551, the high for AAL2.
void TestG726Codec::firstCodeWordSitsWhereThePackingSays()
{
    QFETCH(int, bits);
    QFETCH(G726Packing, packing);
    QFETCH(G726Packing, other);
    QFETCH(int, byte);
    const QByteArray data(1, char(byte));
    QVERIFY(decode(data, bits, packing).value(0) < 0);
    QVERIFY(decode(data, bits, other).value(0) >= 0);
}

// libavcodec encodes whole frames; what does not fill one waits, and the end pads a byte.
void TestG726Codec::encoderWaitsForWholeFrames()
{
    const qint16 samples[3] = { 1000, -1000, 2000 };
    G726Codec wide(4, G726Packing::Rfc3551);
    QCOMPARE(wide.encode(samples, 3).size(), 0);
    QCOMPARE(wide.finishEncoding().size(), 2);
    G726Codec narrow(2, G726Packing::Rfc3551);
    QCOMPARE(narrow.encode(samples, 3).size(), 0);
    QCOMPARE(narrow.finishEncoding().size(), 1);

    const QVector<qint16> second(8000, 500);
    G726Codec whole(4, G726Packing::Aal2);
    QByteArray encoded = whole.encode(second.constData(), 7999);
    encoded += whole.encode(second.constData(), 1);
    QVERIFY(encoded.size() > 0 && encoded.size() < 4000);
    QCOMPARE(encoded.size() + whole.finishEncoding().size(), 4000);
}

void TestG726Codec::invalidRate()
{
    G726Codec codec(3, G726Packing::Rfc3551);
    QVERIFY(!codec.isValid());
    qint16 out[8] = {};
    const quint8 in[2] = { 0x12, 0x34 };
    QCOMPARE(codec.decode(in, 2, out), 0);
}

// libavcodec is opened when a codec is made; without it the codec is invalid and says why.
void TestG726Codec::missingLibraryIsReported()
{
    G726Codec codec(4, G726Packing::Rfc3551, "libmelkrado-missing-avcodec.so.59");
    QVERIFY(!codec.isValid());
    QCOMPARE(codec.libraryStatus().code, ConvertResult::LibraryUnavailable);
    QVERIFY2(codec.libraryStatus().message.startsWith(
                 QLatin1String("Cannot load \"libmelkrado-missing-avcodec.so.59\": ")),
        qPrintable(codec.libraryStatus().message));
    qint16 out[8] = {};
    const quint8 in[2] = { 0x12, 0x34 };
    QCOMPARE(codec.decode(in, 2, out), 0);
    const qint16 samples[2] = { 1000, -1000 };
    QCOMPARE(codec.encode(samples, 2).size(), 0);
    QCOMPARE(codec.finishEncoding().size(), 0);

    QVERIFY(G726Codec(4, G726Packing::Rfc3551).libraryStatus().ok());
    QVERIFY(
        G726Codec(3, G726Packing::Rfc3551).libraryStatus().ok()); // an invalid rate loads nothing
}

// The codec needs neither widgets nor an event loop, so no application object is made.
QTEST_APPLESS_MAIN(TestG726Codec)
#include "test_g726codec.moc"

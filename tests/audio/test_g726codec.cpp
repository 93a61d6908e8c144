/*
 * Checks G726Codec against code words packed by hand. Random words are decoded once unpacked, one
 * per byte, and once packed in a named order, and both A-law results must agree. The other tests
 * cover samples the encoder holds back and codecs that are invalid, through their rate or a
 * library that does not load, and must then return 0 instead of converting.
 */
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

// Packs code words as the named order defines it, independently of spandsp.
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

QByteArray decode(const QByteArray &data, int bits, G726Packing packing)
{
    G726Codec codec(bits, packing);
    QByteArray alaw(int(codec.samplesFor(data.size())), '\0');
    const int samples = codec.decodeToAlaw(reinterpret_cast<const quint8 *>(data.constData()),
        data.size(), reinterpret_cast<quint8 *>(alaw.data()));
    alaw.truncate(samples);
    return alaw;
}

} // namespace

class TestG726Codec : public QObject {
    Q_OBJECT

private slots:
    void packingOrder_data();
    void packingOrder();
    void encoderHoldsHalfFilledByte();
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

// Known code words, packed by hand, must decode exactly as the same words given one per byte.
void TestG726Codec::packingOrder()
{
    QFETCH(int, bits);
    QFETCH(G726Packing, packing);
    QFETCH(G726Packing, other);
    const QByteArray codes = randomCodes(4000, bits, 7);
    const QByteArray expected = decode(codes, bits, G726Packing::Unpacked);
    QCOMPARE(expected.size(), codes.size());

    const QByteArray packed = pack(codes, bits, packing);
    QCOMPARE(decode(packed, bits, packing), expected);
    // Catches a decoder that ignores the packing: the wrong order must change the result.
    QVERIFY(decode(packed, bits, other) != expected);
}

// spandsp has no flush: samples that do not fill a byte are held back, so callers pad.
void TestG726Codec::encoderHoldsHalfFilledByte()
{
    const qint16 samples[4] = { 1000, -1000, 2000, -2000 };
    quint8 data[4] = {};
    G726Codec wide(4, G726Packing::Rfc3551);
    // Three 4-bit words fill a byte and a half. One byte comes out, the third word waits in the
    // codec, and the fourth sample completes the second byte.
    QCOMPARE(wide.encodeLinear(samples, 3, data), 1);
    QCOMPARE(wide.encodeLinear(samples + 3, 1, data + 1), 1);

    G726Codec narrow(2, G726Packing::Rfc3551);
    // With 2 bits a byte takes four words, so three samples give nothing yet.
    QCOMPARE(narrow.encodeLinear(samples, 3, data), 0);
    QCOMPARE(narrow.encodeLinear(samples + 3, 1, data), 1);
}

void TestG726Codec::invalidRate()
{
    G726Codec codec(3, G726Packing::Rfc3551);
    QVERIFY(!codec.isValid());
    quint8 out[8] = {};
    const quint8 in[2] = { 0x12, 0x34 };
    QCOMPARE(codec.decodeToAlaw(in, 2, out), 0);
}

// spandsp is opened when a codec is made; without it the codec is invalid and says why.
void TestG726Codec::missingLibraryIsReported()
{
    G726Codec codec(4, G726Packing::Rfc3551, "libmelkrado-missing-spandsp.so.2");
    QVERIFY(!codec.isValid());
    QCOMPARE(codec.libraryStatus().code, ConvertResult::LibraryUnavailable);
    // Only the start is compared, since the loader's own reason follows it and differs between
    // systems.
    QVERIFY2(codec.libraryStatus().message.startsWith(
                 QLatin1String("Cannot load \"libmelkrado-missing-spandsp.so.2\": ")),
        qPrintable(codec.libraryStatus().message));
    quint8 out[8] = {};
    const quint8 in[2] = { 0x12, 0x34 };
    QCOMPARE(codec.decodeToAlaw(in, 2, out), 0);
    const qint16 samples[2] = { 1000, -1000 };
    QCOMPARE(codec.encodeLinear(samples, 2, out), 0);

    // A failed load must not stick: the next codec opens the default library normally.
    QVERIFY(G726Codec(4, G726Packing::Rfc3551).libraryStatus().ok());
    QVERIFY(
        G726Codec(3, G726Packing::Rfc3551).libraryStatus().ok()); // an invalid rate loads nothing
}

// The codec needs neither widgets nor an event loop, so no application object is made.
QTEST_APPLESS_MAIN(TestG726Codec)
#include "test_g726codec.moc"

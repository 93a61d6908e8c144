/*
 * Checks how a file name selects the decode mode, how the packing setting is read, and that a
 * conversion obeys both. The conversion rows encode a generated signal, convert it to a WAV file
 * and compare the samples with those of a reference decoder. Settings and files live in a
 * temporary folder that init() replaces before each test row, so no row sees what another left.
 * The last test provokes two failures and checks that the work file is gone after both.
 */
#include "audio/converter.h"
#include "audio/playbacksettings.h"
#include "audio/recordingdecode.h"
#include "audiotestsupport.h"
#include "core/settingsstore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace AudioTestSupport;

// Lets the enum travel through the test data columns and QFETCH.
Q_DECLARE_METATYPE(G726Packing)

class TestRecordingDecode : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void decodeMode_data();
    void decodeMode();
    void configuredPacking_data();
    void configuredPacking();
    void convertFollowsPackingSetting_data();
    void convertFollowsPackingSetting();
    void workFileRemovedAfterFailure();

private:
    QString m_folder; // the program folder, ending in "/"
    // Builds a new store on each call, so a value written through one must be visible to the next
    // one made for the same folder.
    SettingsStore settings() const { return SettingsStore(m_folder); }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecordingDecode::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder; this is
    // why cleanup() has nothing to do.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QLatin1Char('/');
}

void TestRecordingDecode::cleanup() { }

void TestRecordingDecode::decodeMode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    // The rows pin down the rule: the name must end in exactly TS2 or TS4 in capitals, and
    // everything else gives 0. A trailing blank is not trimmed, so "x.TS2 " ends in "S2 " and does
    // not match.
    QTest::newRow("TS2") << "/r/03-8001-A-0755-2-8001-20081128093015.TS2" << kModeTs2;
    QTest::newRow("TS4") << "/r/12-6025-B-8812-1-6025-20081201174502.TS4" << kModeTs4;
    QTest::newRow("lower case ts2") << "/r/03-8001-A-0755-2-8001-20081128093015.ts2" << 0;
    QTest::newRow("mixed case Ts4") << "/r/x.Ts4" << 0;
    QTest::newRow("WAV") << "/r/x.WAV" << 0;
    QTest::newRow("TS3") << "/r/x.TS3" << 0;
    QTest::newRow("trailing blank") << "/r/x.TS2 " << 0;
    QTest::newRow("no dot needed") << "/r/xTS4" << kModeTs4;
    QTest::newRow("empty") << "" << 0;
}

void TestRecordingDecode::decodeMode()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QCOMPARE(RecordingDecodeMode(path), mode);
}

void TestRecordingDecode::configuredPacking_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<G726Packing>("packing");
    // A null value means that the setting is never written, so this row covers the default.
    QTest::newRow("no setting") << QString() << G726Packing::Rfc3551;
    QTest::newRow("AAL2") << "AAL2" << G726Packing::Aal2;
    // One parser for the file and the tool's --packing, so case does not matter in either.
    QTest::newRow("lower case aal2") << "aal2" << G726Packing::Aal2;
    QTest::newRow("lower case rfc3551") << "rfc3551" << G726Packing::Rfc3551;
    QTest::newRow("RFC3551") << "RFC3551" << G726Packing::Rfc3551;
    // The whole value has to match; an unknown one falls back to RFC 3551 instead of failing.
    QTest::newRow("AAL2 and more") << "AAL2X" << G726Packing::Rfc3551;
}

void TestRecordingDecode::configuredPacking()
{
    QFETCH(QString, value);
    QFETCH(G726Packing, packing);
    if (!value.isNull())
        settings().writeIniText(QStringLiteral("Decode"), QStringLiteral("Packing"), value);
    QCOMPARE(PlaybackSettings(settings()).packing(), packing);
}

void TestRecordingDecode::convertFollowsPackingSetting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<G726Packing>("packing");
    QTest::addColumn<QString>("setting");
    // An empty setting is not written, so the two RFC 3551 rows also show that the conversion uses
    // the default order.
    QTest::newRow("TS2, RFC 3551")
        << "c-1-A-0-1-1-20081128093015.TS2" << G726Packing::Rfc3551 << "";
    QTest::newRow("TS4, RFC 3551")
        << "c-1-A-0-1-1-20081128093015.TS4" << G726Packing::Rfc3551 << "";
    QTest::newRow("TS2, AAL2") << "c-1-A-0-1-1-20081128093015.TS2" << G726Packing::Aal2 << "AAL2";
    QTest::newRow("TS4, AAL2") << "c-1-A-0-1-1-20081128093015.TS4" << G726Packing::Aal2 << "AAL2";
}

// The client's conversion decodes with the configured order and leaves no work file behind.
void TestRecordingDecode::convertFollowsPackingSetting()
{
    QFETCH(QString, name);
    QFETCH(G726Packing, packing);
    QFETCH(QString, setting);
    if (!setting.isEmpty())
        settings().writeIniText(QStringLiteral("Decode"), QStringLiteral("Packing"), setting);
    const int mode = RecordingDecodeMode(name);
    // Bits per encoded sample, which is also the sample size the recording is encoded with.
    const int bits = mode == kModeTs2 ? 4 : 2;
    const QVector<qint16> signal = speechLikeSignal(8000, 21);
    // The packing goes to the encoder and the reference decoder, but the converter can learn it
    // only from the setting. Ignoring the setting would make the AAL2 rows fail on their samples.
    const QByteArray recording = encodeG726(signal, bits, packing);
    QVERIFY(writeFile(path(name), recording));

    const ConvertResult result
        = ConvertRecordingToWav(settings(), path(name), mode, path("Test.wav"));
    QVERIFY2(result.ok(), qPrintable(result.message));
    QVERIFY(!QFile::exists(path("Ts.lam")));
    const WaveContents wave = readWave(path("Test.wav"));
    // One byte holds two samples at 4 bits and four at 2 bits, so 1000 bytes must give 2000 or
    // 4000 samples. Comparing the count first makes a cut-off file easy to recognise.
    QCOMPARE(wave.samples.size(), recording.size() * (8 / bits));
    QCOMPARE(wave.samples, decodeReference(recording, bits, packing));
}

void TestRecordingDecode::workFileRemovedAfterFailure()
{
    // A stale work file is planted first: even a conversion that finds no source must remove it,
    // and it must not create the destination.
    QVERIFY(writeFile(path("Ts.lam"), "left over by a crash"));
    const ConvertResult missing
        = ConvertRecordingToWav(settings(), path("gone.TS2"), kModeTs2, path("a.wav"));
    QCOMPARE(missing.code, ConvertResult::SourceMissing);
    QVERIFY(!QFile::exists(path("Ts.lam")));
    QVERIFY(!QFile::exists(path("a.wav")));

    QVERIFY(writeFile(path("call.TS4"), "abcd"));
    // A folder in the destination's place makes opening the WAV for writing fail whatever the
    // user's rights, while the source itself is readable.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("taken.wav")));
    const ConvertResult refused
        = ConvertRecordingToWav(settings(), path("call.TS4"), kModeTs4, path("taken.wav"));
    QCOMPARE(refused.code, ConvertResult::DestinationNotWritable);
    QVERIFY(!QFile::exists(path("Ts.lam")));
}

QTEST_APPLESS_MAIN(TestRecordingDecode)
#include "test_recordingdecode.moc"

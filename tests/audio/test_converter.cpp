/*
 * Calls the converter, the in-memory decoder, the plain copy and the WAV writer directly and
 * judges them by result code and by the bytes on disk. init() gives each row a new folder, and
 * path() names files in it. Failure tests take an Operation, a function pointer with one common
 * signature, from their data table, so the same bad sources and destinations are tried on several
 * operations. Tests of sound compare the product's output with decodeLinear(), decodeReference()
 * and readWave(). Many also check that a failed or stopped run leaves an existing destination as
 * it was.
 */
#include "audio/converter.h"
#include "audio/soundfile.h"
#include "audiotestsupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace AudioTestSupport;

// Qt Test stores table values in its meta-type system, which has to know the type before a column
// can hold it. The macro must stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(G726Packing)

namespace {

using Operation = ConvertResult (*)(const QString &source, const QString &destination);

ConvertResult toWav(const QString &source, const QString &destination)
{
    // The mode is fixed here so that the function fits Operation. The tests that use it are about
    // failures, which must come out alike whichever valid mode is passed.
    return ConvertRecordingToWav(source, kModeTs4, destination, G726Packing::Rfc3551);
}

// Decoding in memory reads the source only; the destination is there to show it stays as it was.
ConvertResult inMemory(const QString &source, const QString &)
{
    // The sink accepts all blocks and drops them, so a failure can only come from the source.
    return DecodeRecording(source, kModeTs2, G726Packing::Rfc3551, SampleFormat::Alaw,
        [](const DecodedBlock &) { return true; });
}

// Every decoded block in one format, joined.
struct Decoded {
    // Only one of the two sample members is filled, by the format the blocks arrive in; the other
    // stays empty.
    ConvertResult result;
    QVector<qint16> linear;
    QByteArray alaw;
    int blocks = 0;
};

// The packing is always AAL2 here. A caller that compares samples must build its reference with
// AAL2 too.
Decoded decodeAll(const QString &source, int mode, SampleFormat format)
{
    Decoded decoded;
    decoded.result = DecodeRecording(
        source, mode, G726Packing::Aal2, format, [&decoded](const DecodedBlock &block) {
            ++decoded.blocks;
            // The samples are copied during the call, so the result does not depend on how long a
            // block lives. An A-law sample is one byte, so block.samples serves as the byte count
            // as well.
            if (block.format == SampleFormat::Alaw)
                decoded.alaw.append(reinterpret_cast<const char *>(block.alaw()), block.samples);
            else
                decoded.linear.append(
                    QVector<qint16>(block.linear(), block.linear() + block.samples));
            return true;
        });
    return decoded;
}

QByteArray randomBytes(int size, quint32 seed)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Qt Test wants the columns before the first row, so this has to run ahead of any newRow().
void addOperations()
{
    QTest::addColumn<Operation>("operation");
}

} // namespace

// Operation is named in the unnamed namespace, but the macro has to stand at global scope, so it
// comes after the namespace closes.
Q_DECLARE_METATYPE(Operation)

class TestConverter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void dataPastFourGigabytesIsRf64_data();
    void dataPastFourGigabytesIsRf64();
    void missingSoundLibraryIsReported_data();
    void missingSoundLibraryIsReported();
    void roundTrip_data();
    void roundTrip();
    void wavMatchesDecodedStream_data();
    void wavMatchesDecodedStream();
    void stopEndsDecoding();
    void damagedRecordingStillDecodes_data();
    void damagedRecordingStillDecodes();
    void badSource_data();
    void badSource();
    void badDestination_data();
    void badDestination();
    void sourceAsDestination_data();
    void sourceAsDestination();
    void unreadableSource();
    void failuresAreToldInPlainWords_data();
    void failuresAreToldInPlainWords();
    void invalidMode();
    void copyReplacesDestination();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A data slot calls one of these two, not both: readingOperations() calls writingOperations()
    // itself, and that adds the column.
    void readingOperations();
    void writingOperations();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestConverter::init()
{
    // Replacing the pointer deletes the previous row's folder, with any pipes, links and files in
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// ADPCM gives about 6 dB per bit of code word plus its prediction gain, and the A-law samples of
// the WAV add noise some 38 dB below the signal; measured on this signal: 30 dB at 32 kbit/s and
// 16 dB at 16 kbit/s, so 24 and 12 dB leave room for any decoder that follows the recommendation
// yet catch a wrong packing, a sample shift or a misread sample format, which fall below 5 dB.
void TestConverter::roundTrip_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<G726Packing>("packing");
    QTest::addColumn<G726Packing>("wrongPacking");
    QTest::addColumn<double>("minimumSnr");
    QTest::newRow("TS2, RFC 3551") << kModeTs2 << G726Packing::Rfc3551 << G726Packing::Aal2 << 24.0;
    QTest::newRow("TS2, AAL2") << kModeTs2 << G726Packing::Aal2 << G726Packing::Rfc3551 << 24.0;
    QTest::newRow("TS4, RFC 3551") << kModeTs4 << G726Packing::Rfc3551 << G726Packing::Aal2 << 12.0;
    QTest::newRow("TS4, AAL2") << kModeTs4 << G726Packing::Aal2 << G726Packing::Rfc3551 << 12.0;
}

void TestConverter::roundTrip()
{
    QFETCH(int, mode);
    QFETCH(G726Packing, packing);
    QFETCH(G726Packing, wrongPacking);
    QFETCH(double, minimumSnr);
    const int bits = mode == kModeTs2 ? 4 : 2;
    // Three seconds are 24000 samples: 12000 bytes at 4 bits, 6000 at 2 bits.
    const QVector<qint16> signal = speechLikeSignal(3 * 8000, 11);
    const QByteArray recording = encodeG726(signal, bits, packing);
    // The name ends in neither TS2 nor TS4, so the mode argument alone has to decide how the bytes
    // are read.
    QVERIFY(writeFile(path("call.TS"), recording));

    const ConvertResult result
        = ConvertRecordingToWav(path("call.TS"), mode, path("call.wav"), packing);
    QVERIFY2(result.ok(), qPrintable(result.message));
    const WaveContents wave = readWave(path("call.wav"));
    QVERIFY2(wave.error.isEmpty(), qPrintable(wave.error));
    QCOMPARE(wave.formatTag, 6); // A-law, one byte a sample
    QCOMPARE(wave.dataBytes, qint64(signal.size()));
    // A byte holds 8 / bits samples: 12000 * 2 or 6000 * 4, both 24000. A dropped or doubled block
    // would show here before the noise is measured.
    QCOMPARE(wave.samples.size(), recording.size() * (8 / bits));
    // The first 80 samples, 10 ms, are left out because the codec starts from a reset state and is
    // still adapting to the signal.
    const double snr = snrDb(signal, wave.samples, 80);
    QVERIFY2(snr >= minimumSnr, qPrintable(QStringLiteral("SNR %1 dB").arg(snr)));

    // The other packing is no error: any byte can be read in either order of code words, so the
    // conversion succeeds and only the sound tells.
    QVERIFY(ConvertRecordingToWav(path("call.TS"), mode, path("wrong.wav"), wrongPacking).ok());
    const double wrongSnr = snrDb(signal, readWave(path("wrong.wav")).samples, 80);
    qInfo("SNR %.1f dB, with the other packing %.1f dB", snr, wrongSnr);
    // The limit is 14 dB for TS2 and 2 dB for TS4. Without this half the test could not show that
    // the minimum above really tells the packings apart.
    QVERIFY2(wrongSnr < minimumSnr - 10, qPrintable(QStringLiteral("SNR %1 dB").arg(wrongSnr)));
}

void TestConverter::wavMatchesDecodedStream_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("TS2") << kModeTs2;
    QTest::newRow("TS4") << kModeTs4;
}

// Random bytes hit every code word; more than one block shows the decoder state carries over.
// The WAV, the A-law stream and the linear stream are one decoding in three forms.
void TestConverter::wavMatchesDecodedStream()
{
    QFETCH(int, mode);
    const int bits = mode == kModeTs2 ? 4 : 2;
    // The odd byte makes 100001, which no even block size divides, so the last block is a short
    // one. It gives 200002 samples as TS2 and 400004 as TS4.
    const QByteArray recording = randomBytes(100 * 1000 + 1, 3);
    QVERIFY(writeFile(path("call.TS"), recording));
    QVERIFY(ConvertRecordingToWav(path("call.TS"), mode, path("one.wav"), G726Packing::Aal2).ok());
    const QVector<qint16> reference = decodeReference(recording, bits, G726Packing::Aal2);
    QCOMPARE(readWave(path("one.wav")).samples, reference);

    const Decoded linear = decodeAll(path("call.TS"), mode, SampleFormat::Linear16);
    QVERIFY2(linear.result.ok(), qPrintable(linear.result.message));
    // Guards the test itself: if the recording fitted one block, state lost between blocks would
    // go unnoticed.
    QVERIFY(linear.blocks > 1);
    // The linear stream has not been through A-law, so it is held against the decoder's own
    // samples and not against the reference used for the WAV.
    QCOMPARE(linear.linear, decodeLinear(recording, bits, G726Packing::Aal2));
    const Decoded alaw = decodeAll(path("call.TS"), mode, SampleFormat::Alaw);
    QVERIFY2(alaw.result.ok(), qPrintable(alaw.result.message));
    // Ties the count worked out from the file size to what the decoder really hands over.
    QCOMPARE(qint64(alaw.alaw.size()), DecodedSampleCount(recording.size(), mode));
    QVector<qint16> expanded;
    for (char byte : alaw.alaw)
        expanded.append(expandAlaw(quint8(byte)));
    QCOMPARE(expanded, reference);
}

// A stop asked for, or a sink that wants no more, ends the decoding between blocks; a WAV
// stopped half way is never put in place.
void TestConverter::stopEndsDecoding()
{
    // The recording must span at least three blocks, or the counts below could not be reached.
    QVERIFY(writeFile(path("call.TS2"), randomBytes(200 * 1000, 5)));
    int blocks = 0;
    // The sink says yes to block 1 and no to block 2, so exactly two calls are expected. A refusal
    // counts as Stopped, not as a failure of the source.
    const ConvertResult refused = DecodeRecording(path("call.TS2"), kModeTs2, G726Packing::Rfc3551,
        SampleFormat::Linear16, [&blocks](const DecodedBlock &) { return ++blocks < 2; });
    QCOMPARE(refused.code, ConvertResult::Stopped);
    QCOMPARE(blocks, 2);

    std::atomic<bool> stop { false };
    blocks = 0;
    const ConvertResult stopped = DecodeRecording(
        path("call.TS2"), kModeTs2, G726Packing::Rfc3551, SampleFormat::Alaw,
        [&](const DecodedBlock &) {
            // The flag turns true during the third call, while the sink still asks for more. Only
            // the flag can therefore end the decoding, and it must do so before a fourth call.
            stop = ++blocks == 3;
            return true;
        },
        &stop);
    QCOMPARE(stopped.code, ConvertResult::Stopped);
    QCOMPARE(blocks, 3);

    QVERIFY(writeFile(path("out.wav"), "kept"));
    // The flag is still set from the run before, so this conversion finds the stop already asked
    // for.
    const ConvertResult unfinished = ConvertRecordingToWav(
        path("call.TS2"), kModeTs2, path("out.wav"), G726Packing::Rfc3551, &stop);
    QCOMPARE(unfinished.code, ConvertResult::Stopped);
    QCOMPARE(readFile(path("out.wav")), QByteArray("kept"));
    // Hidden files are included, so an abandoned work file would break the comparison.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "call.TS2", "out.wav" }));
}

void TestConverter::damagedRecordingStillDecodes_data()
{
    QTest::addColumn<QByteArray>("recording");
    QTest::addColumn<int>("mode");
    const QByteArray sound = encodeG726(speechLikeSignal(8000, 5), 4, G726Packing::Rfc3551);
    QTest::newRow("zero bytes, TS2") << QByteArray() << kModeTs2;
    QTest::newRow("zero bytes, TS4") << QByteArray() << kModeTs4;
    // One second at 4 bits is 4000 bytes; without the last 1001 there are 2999, which must give
    // 5998 samples.
    QTest::newRow("truncated mid-block, TS2") << sound.left(sound.size() - 1001) << kModeTs2;
    // A single byte still holds four 2-bit code words, hence four samples.
    QTest::newRow("one byte, TS4") << sound.left(1) << kModeTs4;
    QTest::newRow("garbage, TS4") << randomBytes(5000, 9) << kModeTs4;
}

void TestConverter::damagedRecordingStillDecodes()
{
    QFETCH(QByteArray, recording);
    QFETCH(int, mode);
    QVERIFY(writeFile(path("call.TS"), recording));
    // An empty recording gives 0, and it must still convert to a valid WAV without samples.
    const int expected = recording.size() * (mode == kModeTs2 ? 2 : 4);
    const ConvertResult one
        = ConvertRecordingToWav(path("call.TS"), mode, path("one.wav"), G726Packing::Rfc3551);
    QVERIFY2(one.ok(), qPrintable(one.message));
    const WaveContents wave = readWave(path("one.wav"));
    QVERIFY2(wave.error.isEmpty(), qPrintable(wave.error));
    QCOMPARE(wave.samples.size(), expected);
    // decodeAll() uses AAL2 while the WAV above used RFC 3551. That does no harm here: the packing
    // changes the order of code words, not their number, and only the sizes are compared.
    const Decoded decoded = decodeAll(path("call.TS"), mode, SampleFormat::Linear16);
    QVERIFY2(decoded.result.ok(), qPrintable(decoded.result.message));
    QCOMPARE(decoded.linear.size(), expected);
}

void TestConverter::readingOperations()
{
    writingOperations();
    QTest::newRow("decoding in memory") << Operation(inMemory);
}

void TestConverter::writingOperations()
{
    addOperations();
    // The casts turn the function names into the very type the column was declared with, which the
    // table demands of its values.
    QTest::newRow("conversion to WAV") << Operation(toWav);
    QTest::newRow("copy") << Operation(CopyFileUnchanged);
}

void TestConverter::badSource_data()
{
    readingOperations();
}

// Each bad source fails with its code, returns at once and leaves the destination untouched.
void TestConverter::badSource()
{
    QFETCH(Operation, operation);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.TS2")));
    // Opening a pipe that has no writer normally blocks, so an operation that opened its source
    // without a check would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.TS2")).constData(), 0600), 0);
    QVERIFY(writeFile(path("out"), "kept"));
    // A path through a folder that does not exist counts as missing, like a plain missing file.
    // /dev/zero never reaches an end, so it has to be refused by its kind, not by reading it.
    const QList<QPair<QString, ConvertResult::Code>> cases = {
        { path("missing.TS2"), ConvertResult::SourceMissing },
        { path("missing/inner.TS2"), ConvertResult::SourceMissing },
        { path("folder.TS2"), ConvertResult::SourceNotFile },
        { path("pipe.TS2"), ConvertResult::SourceNotFile },
        { QStringLiteral("/dev/zero"), ConvertResult::SourceNotFile },
    };
    for (const auto &[source, code] : cases) {
        const ConvertResult result = operation(source, path("out"));
        QCOMPARE(result.code, code);
        QVERIFY2(result.message.contains(source), qPrintable(result.message));
        // Checked after each case, so a destination emptied by one bad source is not hidden by the
        // next.
        QCOMPARE(readFile(path("out")), QByteArray("kept"));
    }
}

void TestConverter::badDestination_data()
{
    writingOperations();
}

void TestConverter::badDestination()
{
    QFETCH(Operation, operation);
    // The source is sound, and any bytes are a valid recording, so the destination is the only
    // thing that can fail.
    QVERIFY(writeFile(path("call.TS2"), randomBytes(70000, 4)));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.wav")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.wav")).constData(), 0600), 0);
    // Missing folders are not created for the caller: missing/out.wav is refused. The pipe has no
    // reader, so opening it for writing in the ordinary way would block.
    const QList<QPair<QString, ConvertResult::Code>> cases = {
        { path("pipe.wav"), ConvertResult::DestinationNotWritable },
        { path("missing/out.wav"), ConvertResult::DestinationNotWritable },
        { path("folder.wav"), ConvertResult::DestinationNotWritable },
        { QStringLiteral("/dev/full"), ConvertResult::DestinationNotWritable }, // never replaced
        // Refused to root as well: the kernel's own file system takes no new files.
        { QStringLiteral("/sys/melkrado-out.wav"), ConvertResult::DestinationNotPermitted },
    };
    for (const auto &[destination, code] : cases) {
        const ConvertResult result = operation(path("call.TS2"), destination);
        QCOMPARE(result.code, code);
        QVERIFY2(result.message.contains(destination), qPrintable(result.message));
    }
    // A file put in place by renaming or deleting could have removed the folder; it must still be
    // one.
    QVERIFY(QFileInfo(path("folder.wav")).isDir());
}

// Writing over the source would empty it before it is read: refused, under any of its names.
void TestConverter::sourceAsDestination_data()
{
    writingOperations();
}

void TestConverter::sourceAsDestination()
{
    QFETCH(Operation, operation);
    const QByteArray recording = randomBytes(5000, 6);
    QVERIFY(writeFile(path("call.TS2"), recording));
    // QFile::link() makes a symbolic link here, a second name for the same file.
    QVERIFY(QFile::link(path("call.TS2"), path("link.wav")));
    // The three names differ as text but lead to one file, so comparing the path strings would
    // catch only the first.
    for (const QString &destination : { path("call.TS2"), path("link.wav"), path("./call.TS2") }) {
        const ConvertResult result = operation(path("call.TS2"), destination);
        QCOMPARE(result.code, ConvertResult::DestinationIsSource);
        QCOMPARE(readFile(path("call.TS2")), recording);
    }
}

void TestConverter::unreadableSource()
{
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root");
    QVERIFY(writeFile(path("call.TS2"), "abc"));
    // Only the write bit is left, so the file exists and can be found but not opened for reading.
    QVERIFY(QFile::setPermissions(path("call.TS2"), QFileDevice::WriteOwner));
    for (const Operation operation : { Operation(toWav), Operation(inMemory) }) {
        const ConvertResult result = operation(path("call.TS2"), path("out"));
        QCOMPARE(result.code, ConvertResult::SourceNotPermitted);
        // The source has to be opened before the destination is created, or an empty file would be
        // left here.
        QVERIFY(!QFile::exists(path("out")));
    }
}

void TestConverter::failuresAreToldInPlainWords_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::newRow("Simplified Chinese") << 1000;
    QTest::newRow("Traditional Chinese") << 2000;
    QTest::newRow("English") << 3000;
}

// The window tells every failure in a sentence of the user's language that names the file; the
// system's or the library's words go to the tool only.
void TestConverter::failuresAreToldInPlainWords()
{
    QFETCH(int, languageBase);
    // The "%2" in the file name is there on purpose. Filling in the name first and the reason in a
    // second arg() call would put the reason into the middle of the name.
    const QString subject = QStringLiteral("/out/a %2.wav");
    const QString reason = QStringLiteral("sf_open: Error in WAV file header");
    QSet<QString> texts;
    // The loop relies on the codes running without a gap up to Stopped. A new code has to be
    // placed before Stopped to be tested.
    for (int code = ConvertResult::Ok + 1; code <= ConvertResult::Stopped; ++code) {
        const ConvertResult result
            = ConvertResult::failure(ConvertResult::Code(code), subject, reason);
        const QString text = result.textIn(languageBase);
        QVERIFY2(text.contains(subject), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("sf_")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Error in")), qPrintable(text));
        texts.insert(text);
        QVERIFY(result.message.contains(subject));
    }
    // The set drops equal sentences, so two codes sharing one text would make it too small. The
    // count also relies on Ok being 0.
    QCOMPARE(texts.size(), int(ConvertResult::Stopped)); // one sentence for each failure
    QCOMPARE(ConvertResult::success().textIn(languageBase), QString());
    const ConvertResult unreadable
        = ConvertResult::failure(ConvertResult::SourceUnreadable, subject, reason);
    // The expected text is built with the two-argument arg(), which replaces both markers in one
    // pass and leaves the "%2" of the name alone.
    QCOMPARE(unreadable.message, QStringLiteral("Cannot read \"%1\": %2").arg(subject, reason));
}

void TestConverter::invalidMode()
{
    QVERIFY(writeFile(path("call.TS2"), "abc"));
    // None of these is kModeTs2 or kModeTs4. Zero matters most, as it is what
    // RecordingDecodeMode() gives for a path that is no G.726 recording.
    for (int mode : { 0, 3, -1 }) {
        QCOMPARE(ConvertRecordingToWav(path("call.TS2"), mode, path("out"), G726Packing::Aal2).code,
            ConvertResult::InvalidMode);
        QCOMPARE(DecodeRecording(path("call.TS2"), mode, G726Packing::Rfc3551,
                     SampleFormat::Linear16, [](const DecodedBlock &) { return true; })
                     .code,
            ConvertResult::InvalidMode);
    }
    // The mode has to be refused before any output is made.
    QVERIFY(!QFile::exists(path("out")));
}

void TestConverter::copyReplacesDestination()
{
    const QByteArray contents = randomBytes(100 * 1000 + 7, 8);
    QVERIFY(writeFile(path("call.WAV"), contents));
    // The old file is about twice as long as the new one, so a copy written over it without
    // cutting it off would leave a tail behind.
    QVERIFY(writeFile(path("out.wav"), randomBytes(200 * 1000, 1)));
    QVERIFY(CopyFileUnchanged(path("call.WAV"), path("out.wav")).ok());
    QCOMPARE(readFile(path("out.wav")), contents);
}

void TestConverter::dataPastFourGigabytesIsRf64_data()
{
    QTest::addColumn<qint64>("expectedBytes");
    QTest::addColumn<QByteArray>("container");
    QTest::newRow("a call of minutes") << qint64(960000) << QByteArray("RIFF");
    // The 32-bit RIFF size counts the data and 36 bytes of header. 4294967259 + 36 is 4294967295,
    // the largest value that fits; one byte more needs RF64.
    QTest::newRow("just fits 32 bits") << qint64(0xFFFFFFFFLL - 36) << QByteArray("RIFF");
    QTest::newRow("one byte more") << qint64(0xFFFFFFFFLL - 35) << QByteArray("RF64");
}

// The choice is made from the size the source will give, so it is tested without 4 GiB.
void TestConverter::dataPastFourGigabytesIsRf64()
{
    QFETCH(qint64, expectedBytes);
    QFETCH(QByteArray, container);
    const QByteArray native = QFile::encodeName(path("out.wav"));
    const int fd = ::open(native.constData(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    {
        // The inner block ends the writer's life before the descriptor it was given is closed.
        SoundFile writer;
        QVERIFY(
            writer
                .openWaveWriter(fd, path("out.wav"), SoundFile::WaveEncoding::Pcm16, expectedBytes)
                .ok());
        // Only 200 bytes are written, whatever size was announced. The header must keep to the
        // announced size even so.
        const qint16 samples[100] = {};
        QVERIFY(writer.write(samples, 100).ok());
        QVERIFY(writer.close().ok());
    }
    ::close(fd);
    QCOMPARE(readFile(path("out.wav")).left(4), container);
}

void TestConverter::missingSoundLibraryIsReported_data()
{
    QTest::addColumn<bool>("alaw");
    QTest::newRow("writing an A-law WAV") << true;
    QTest::newRow("writing a 16-bit WAV") << false;
}

// libsndfile is opened when a sound file is made; without it opening fails and says why.
void TestConverter::missingSoundLibraryIsReported()
{
    QFETCH(bool, alaw);
    const QByteArray native = QFile::encodeName(path("sound"));
    const int fd = ::open(native.constData(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    {
        // The name is made up, so loading fails even on a machine that has libsndfile.
        SoundFile sound("libmelkrado-missing-sndfile.so.1");
        // The last argument is left to its default: the expected size plays no part when the
        // library cannot be loaded.
        const ConvertResult opened = sound.openWaveWriter(fd, path("sound"),
            alaw ? SoundFile::WaveEncoding::Alaw : SoundFile::WaveEncoding::Pcm16);
        QCOMPARE(opened.code, ConvertResult::LibraryUnavailable);
        // The message has to name the library, so that the user can tell what is to be installed.
        QVERIFY2(opened.message.contains(QLatin1String("libmelkrado-missing-sndfile.so.1")),
            qPrintable(opened.message));
        QVERIFY(sound.close().ok()); // nothing was opened, so nothing is left to finish
    }
    ::close(fd);
}

QTEST_APPLESS_MAIN(TestConverter)
#include "test_converter.moc"

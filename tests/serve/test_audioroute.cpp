// A recording heard from a browser: a real "melkrado serve" answers its audio as a WAV of 16-bit
// samples, whole or by byte ranges, from its cache folder, and writes who heard what.
#include "runningservice.h"
#include "soundfixture.h"

#include "audio/converter.h"
#include "serve/byterange.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#include <sys/stat.h>

using RunningService::Answer;
using RunningService::kAdaPassword;
using RunningService::kLeePassword;

namespace {

// Paths are relative to the service's tree. The tests rely on lee being allowed to hear this
// recording, while ada is used to look up every id.
const QByteArray kLoud = "A/" + IndexFixture::RecordingName("02", "200812011000000000");
const QByteArray kDamaged = "A/" + IndexFixture::RecordingName("02", "200812021000000000");
// Deleted from the tree by removedRecordingIsNoLongerThere, so no other case can depend on it.
const QByteArray kGone = "A/" + IndexFixture::RecordingName("02", "200812031000000000");
// Recordings of another type that the client plays and saves as they are.
const QByteArray kAlawWave = "A/" + IndexFixture::RecordingName("02", "200812051000000000", "wav");
const QByteArray kStereoWave
    = "A/" + IndexFixture::RecordingName("02", "200812061000000000", "wav");
const QByteArray kShortWave = "A/" + IndexFixture::RecordingName("02", "200812071000000000", "wav");
// Unlike the recordings above, initTestCase does not write this one: it has to be in the fixture's
// tree already.
const QByteArray kNoSound = "B/" + IndexFixture::RecordingName("05", "200901021200000000", "WAV");
// Channel 03 and 12: of no channel granted to lee, and each some 1.9 MB as a WAV.
const QByteArray kLargeTs2 = IndexFixture::kTs2Name;
const QByteArray kLargeTs4 = "A/deep/" + IndexFixture::kTs4Name;
// Size of the noise written as the loud TS2 recording. Each byte decodes to two samples of two
// bytes, so the WAV is 44 + 160,000 * 4 = 640,044 bytes long.
constexpr qint64 kLoudBytes = 160'000;
constexpr qint64 kLoudWaveBytes = 44 + kLoudBytes * 2 * 2;
// The same bound as the "--cache-size 2" given to the service in initTestCase; the two have to be
// changed together.
constexpr qint64 kCacheBound = 2 * 1024 * 1024;

// Fills a file with pseudo-random bytes. The seed is fixed, so a given size yields the same
// content on every run and for both backends. Returns false if the file can't be opened or takes
// fewer bytes than asked.
bool MakeNoise(const QString &path, qint64 size)
{
    QFile file(path);
    QByteArray bytes(size, '\0');
    QRandomGenerator random(31);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == size;
}

// Reads an unsigned number of up to four bytes, starting from its highest byte. For the bytes 40
// 1F 00 00 the value goes 0, 0, 0x1F, 0x1F40, which is 8000. The caller must have checked that the
// array reaches at + size.
quint32 LittleEndianAt(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    // The cast to quint8 matters: where char is signed, a byte from 0x80 up would otherwise be
    // sign-extended and overwrite the higher bits.
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// One file as seen at one moment. The inode tells a file that was kept from one that was written
// anew under the same name, which name and size can't do.
struct CacheFile {
    QString name;
    qint64 bytes = 0;
    qint64 inode = 0;
};

} // namespace

// Every case runs on both backends of the index: one program run per backend.
class TestAudioRoute : public QObject {
    Q_OBJECT

public:
    explicit TestAudioRoute(const QString &backend)
        : m_service(backend)
    {
    }

private slots:
    void initTestCase();
    // Qt Test calls this before every test function and every data row, so each starts without a
    // session and has to log in, directly or through idOf.
    void init() { m_service.forgetCookies(); }
    void rangeHeaderIsRead_data();
    void rangeHeaderIsRead();
    void wholeWaveIsTheConvertersWave();
    void rangesAreSlicesOfTheWhole_data();
    void rangesAreSlicesOfTheWhole();
    void headTellsTheLengthOnly();
    void jsonAnswersIgnoreRanges_data();
    void jsonAnswersIgnoreRanges();
    void listenerIsRefusedAnotherChannel();
    void damagedRecordingIs422_data();
    void damagedRecordingIs422();
    void removedRecordingIsNoLongerThere();
    void aSecondRequestIsAnsweredFromTheCache();
    void theCacheStaysUnderItsBound();
    void playsAndDownloadsAreAudited();
    void audioNeedsASession();
    void soundFileIsServedAsPcm_data();
    void soundFileIsServedAsPcm();

private:
    // The result also has to equal the search's recordFile character for character, since idOf
    // finds a recording by that comparison.
    QString treePath(const QByteArray &relative) const
    {
        return m_service.tree() + u'/' + QString::fromUtf8(relative);
    }
    // The id the search gives the recording at the tree's relative path, as ada.
    QString idOf(const QByteArray &relative);
    // Looking up the id logs ada in and leaves her session in place. A case that is to run as lee
    // must therefore build its paths first and log lee in afterwards; a case that doesn't log in
    // again runs as ada.
    QString audioPath(const QByteArray &relative)
    {
        return "/api/recordings/" + idOf(relative) + "/audio";
    }
    // An empty range sends no Range header at all, which is how the callers ask for the whole WAV.
    // The path may carry a query, such as "?download=1".
    Answer audio(const QString &path, const QByteArray &range = {})
    {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!range.isEmpty())
            headers.append({ "Range", range });
        return m_service.request("GET", path, {}, "self", headers);
    }
    // The service's WAV files in its cache folder, by name.
    QHash<QString, CacheFile> cacheFiles() const;
    // What the service answers to a request written as it is, with the session's cookie.
    QByteArray rawAnswer(const QByteArray &method, const QString &path);

    // One service per test object, so that each backend has its own tree, index and audit.
    RunningService::Service m_service;
    QString m_cache;
    // Kept so that the restart after indexing uses the same cache folder and bound as the first
    // start.
    QStringList m_arguments;
};

// Prepares the cache folder, the tree and the index, in that order. The service is first set up so
// that its tree exists, then stopped for the indexing, then started again with the recordings
// known.
void TestAudioRoute::initTestCase()
{
    m_cache = m_service.filePath(QStringLiteral("cache"));
    QVERIFY(QDir().mkpath(m_cache));
    QVERIFY(QFile::setPermissions(m_cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A file that doesn't belong to the cache. theCacheStaysUnderItsBound checks at its end that
    // making room has left it alone.
    QFile foreign(m_cache + QStringLiteral("/keep.me"));
    QVERIFY(foreign.open(QIODevice::WriteOnly) && foreign.write("not the cache's") > 0);
    foreign.close();
    m_arguments = QStringList { "--cache", m_cache, "--cache-size", "2" };
    m_service.setUp(m_arguments);
    QVERIFY(MakeNoise(treePath(kLoud), kLoudBytes));
    QVERIFY(MakeNoise(treePath(kGone), 16000));
    QVERIFY(IndexFixture::MakeFile(QFile::encodeName(treePath(kDamaged)), 100));
    // Made from the loud recording, which must therefore have been written before.
    QVERIFY(SoundFixture::MakeAlawWave(treePath(kLoud), treePath(kAlawWave)));
    QVERIFY(SoundFixture::MakePcmWave(treePath(kStereoWave), 22050, 2, 30000));
    // 800 samples at 8000 Hz are a tenth of a second.
    QVERIFY(SoundFixture::MakePcmWave(treePath(kShortWave), 8000, 1, 800));
    // Indexed with the service stopped, so that no other process writes the index meanwhile.
    m_service.stop();
    QCOMPARE(m_service.tool({ "index", "--path", m_service.tree() }).exitCode, 0);
    m_service.start(m_arguments);
}

// Asks the service itself rather than computing the id. Returns an empty string if the login fails
// or the recording is not among the first 1000 rows; audioPath then yields
// "/api/recordings//audio", and the case fails on the status it gets.
QString TestAudioRoute::idOf(const QByteArray &relative)
{
    if (m_service.logIn("ada", kAdaPassword).status != 200)
        return {};
    const Answer answer = m_service.request("GET", "/api/search?limit=1000");
    for (const QJsonValue &row : answer.body.value("rows").toArray()) {
        if (row.toObject().value("recordFile").toString() == treePath(relative))
            return row.toObject().value("id").toString();
    }
    return {};
}

// Hidden files are listed too, so that leftovers with a leading dot would be noticed. The foreign
// file is left out, as is a file that disappears between the listing and lstat.
QHash<QString, CacheFile> TestAudioRoute::cacheFiles() const
{
    QHash<QString, CacheFile> files;
    for (const QFileInfo &file : QDir(m_cache).entryInfoList(QDir::Files | QDir::Hidden)) {
        struct stat info { };
        if (file.fileName() != QLatin1String("keep.me")
            && ::lstat(QFile::encodeName(file.filePath()).constData(), &info) == 0)
            files.insert(
                file.fileName(), { file.fileName(), qint64(info.st_size), qint64(info.st_ino) });
    }
    return files;
}

// Speaks HTTP over a plain socket, so that a case sees exactly which bytes follow the headers,
// which matters for HEAD. Returns an empty array if no connection is made within ten seconds.
QByteArray TestAudioRoute::rawAnswer(const QByteArray &method, const QString &path)
{
    const QUrl origin(m_service.origin());
    QByteArray cookie;
    // If there are several cookies only the last is sent; the loop expects the session's to be the
    // one.
    for (const QNetworkCookie &each : m_service.cookies()->cookiesForUrl(origin))
        cookie = each.name() + '=' + each.value();
    QTcpSocket socket;
    socket.connectToHost(origin.host(), quint16(origin.port()));
    if (!socket.waitForConnected(10000))
        return {};
    // "Connection: close" makes the server end the connection after its answer, and that ends the
    // reading loop below without waiting for the timeout.
    socket.write(method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: " + origin.host().toUtf8()
        + "\r\nCookie: " + cookie + "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    // Bytes that arrived together with the close are still in the socket's buffer when the loop
    // ends.
    return answer + socket.readAll();
}
// The three kinds differ in what they carry: a part gives its first byte and its length, an
// unsatisfiable range gives 0 and 0, and a header that is to be ignored gives the whole, 0 and
// 1000.
void TestAudioRoute::rangeHeaderIsRead_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("count");
    const int whole = ByteRange::Whole, part = ByteRange::Part, none = ByteRange::Unsatisfiable;
    QTest::newRow("first byte") << QByteArray("bytes=0-0") << 1000LL << part << 0LL << 1LL;
    QTest::newRow("middle") << QByteArray("bytes=100-199") << 1000LL << part << 100LL << 100LL;
    QTest::newRow("open end") << QByteArray("bytes=990-") << 1000LL << part << 990LL << 10LL;
    QTest::newRow("from the start") << QByteArray("bytes=0-") << 1000LL << part << 0LL << 1000LL;
    // A suffix counts from the end: the last 10 of 1000 bytes start at 990. One longer than the
    // content, as in the next row, is cut to the whole but still counts as a part.
    QTest::newRow("suffix") << QByteArray("bytes=-10") << 1000LL << part << 990LL << 10LL;
    QTest::newRow("suffix past the start")
        << QByteArray("bytes=-5000") << 1000LL << part << 0LL << 1000LL;
    QTest::newRow("last past the end")
        << QByteArray("bytes=900-5000") << 1000LL << part << 900LL << 100LL;
    QTest::newRow("last byte") << QByteArray("bytes=999-999") << 1000LL << part << 999LL << 1LL;
    QTest::newRow("unit in capitals") << QByteArray("Bytes=1-2") << 1000LL << part << 1LL << 2LL;
    // The number doesn't fit in 64 bits, yet must act like any other end past the last byte: 1 to
    // 999 makes 999 bytes. As a first byte, in "huge first", it is unsatisfiable instead.
    QTest::newRow("huge last") << QByteArray("bytes=1-99999999999999999999999") << 1000LL << part
                               << 1LL << 999LL;
    QTest::newRow("past the end") << QByteArray("bytes=1000-1001") << 1000LL << none << 0LL << 0LL;
    QTest::newRow("open past the end") << QByteArray("bytes=5000-") << 1000LL << none << 0LL << 0LL;
    // A suffix of no bytes is well formed but selects nothing, hence unsatisfiable and not
    // ignored.
    QTest::newRow("empty suffix") << QByteArray("bytes=-0") << 1000LL << none << 0LL << 0LL;
    QTest::newRow("huge first") << QByteArray("bytes=99999999999999999999999-") << 1000LL << none
                                << 0LL << 0LL;
    // Each of these is to be ignored as if no range had been sent. That includes "bytes=0-1,5-6",
    // which is well formed but asks for more than one range, and "bytes=5-2", which runs
    // backwards.
    for (const char *garbage :
        { "", "bytes", "bytes=", "bytes=-", "bytes=a-b", "bytes=5-2", "bytes=1-2-3", "bytes=+1-2",
            "bytes= 1-2x", "items=0-1", "bytes 0-1", "0-1", "bytes=0-1,5-6", "bytes=1--2" })
        QTest::newRow(garbage) << QByteArray(garbage) << 1000LL << whole << 0LL << 1000LL;
}

// Calls the parser directly, without a request, so a failure here points at the parsing and not at
// the route.
void TestAudioRoute::rangeHeaderIsRead()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, length);
    QFETCH(int, kind);
    QFETCH(qint64, first);
    QFETCH(qint64, count);
    const ByteRange range = ParseByteRange(header, length);
    QCOMPARE(int(range.kind), kind);
    QCOMPARE(range.first, first);
    QCOMPARE(range.length, count);
}

// Checks the header fields one by one, so that a failure names the field, and then compares every
// byte with a conversion made here with the same mode, packing and sample format.
void TestAudioRoute::wholeWaveIsTheConvertersWave()
{
    const QString path = audioPath(kLoud);
    // Only now, as audioPath has just logged ada in.
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200);
    const Answer answer = audio(path);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.header("Content-Type"), QByteArray("audio/wav"));
    QCOMPARE(answer.header("Accept-Ranges"), QByteArray("bytes"));
    QCOMPARE(answer.header("Content-Length").toLongLong(), kLoudWaveBytes);
    QCOMPARE(answer.bytes.size(), kLoudWaveBytes);
    const QByteArray &wave = answer.bytes;
    QCOMPARE(wave.left(4), QByteArray("RIFF"));
    QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(LittleEndianAt(wave, 20, 2), 1u); // PCM
    QCOMPARE(LittleEndianAt(wave, 22, 2), 1u); // mono
    QCOMPARE(LittleEndianAt(wave, 24, 4), 8000u);
    QCOMPARE(LittleEndianAt(wave, 34, 2), 16u);
    QCOMPARE(wave.mid(36, 4), QByteArray("data"));
    // The data chunk's length excludes the 44 bytes before it: 640,000 for this recording.
    QCOMPARE(qint64(LittleEndianAt(wave, 40, 4)), DecodedSampleCount(kLoudBytes, kModeTs2) * 2);
    const QString converted = m_service.filePath(QStringLiteral("loud.wav"));
    QVERIFY(ConvertRecordingToWav(
        treePath(kLoud), kModeTs2, converted, G726Packing::Rfc3551, nullptr, SampleFormat::Linear16)
                .ok());
    QFile file(converted);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(wave == file.readAll());
}

// The expected values refer to the 640,044 bytes of the loud WAV, so the suffix of 500 starts at
// 639,544 and the range from 640,000 holds the last 44 bytes.
void TestAudioRoute::rangesAreSlicesOfTheWhole_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("count");
    const qint64 all = kLoudWaveBytes;
    QTest::newRow("first byte") << QByteArray("bytes=0-0") << 206 << 0LL << 1LL;
    QTest::newRow("middle") << QByteArray("bytes=1000-1999") << 206 << 1000LL << 1000LL;
    QTest::newRow("suffix") << QByteArray("bytes=-500") << 206 << all - 500 << 500LL;
    QTest::newRow("open end") << QByteArray("bytes=600000-") << 206 << 600000LL << all - 600000;
    QTest::newRow("last past the end")
        << QByteArray("bytes=640000-700000") << 206 << 640000LL << all - 640000;
    // The last byte is number 640,043, so a range from 640,044 is the first one that can't be
    // satisfied.
    QTest::newRow("past the end") << "bytes=" + QByteArray::number(all) + '-' << 416 << 0LL << 0LL;
    QTest::newRow("not well formed") << QByteArray("bytes=abc") << 200 << 0LL << all;
    QTest::newRow("backwards") << QByteArray("bytes=9-2") << 200 << 0LL << all;
    QTest::newRow("two ranges") << QByteArray("bytes=0-1,5-6") << 200 << 0LL << all;
}

// Fetches the whole WAV first and compares each range with the slice cut from it, so the case
// doesn't depend on what the converter produces.
void TestAudioRoute::rangesAreSlicesOfTheWhole()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, count);
    const QString path = audioPath(kLoud);
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200);
    const QByteArray whole = audio(path).bytes;
    QCOMPARE(whole.size(), kLoudWaveBytes);
    const Answer answer = audio(path, range);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.header("Accept-Ranges"), QByteArray("bytes"));
    // A refused range tells the full length in place of a range, and its body is a JSON error;
    // there is no slice left to compare.
    if (status == 416) {
        QCOMPARE(answer.header("Content-Range"), "bytes */" + QByteArray::number(kLoudWaveBytes));
        QVERIFY(!answer.body.value("error").toString().isEmpty());
        return;
    }
    QCOMPARE(answer.header("Content-Length").toLongLong(), count);
    QVERIFY(answer.bytes == whole.mid(first, count));
    // The last byte in Content-Range is inclusive: 1000 bytes from 1000 give "bytes
    // 1000-1999/640044". With status 200 the header is expected to be empty, as the range was
    // ignored.
    const QByteArray contentRange = status == 206 ? "bytes " + QByteArray::number(first) + '-'
            + QByteArray::number(first + count - 1) + '/' + QByteArray::number(kLoudWaveBytes)
                                                  : QByteArray();
    QCOMPARE(answer.header("Content-Range"), contentRange);
}

// Content-Length must be that of the GET answer although no body is sent; that the answer ends
// with the blank line after the headers shows that nothing follows it.
void TestAudioRoute::headTellsTheLengthOnly()
{
    const QString path = audioPath(kLoud);
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200);
    const QByteArray answer = rawAnswer("HEAD", path);
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    QVERIFY(answer.contains("\r\nContent-Length: " + QByteArray::number(kLoudWaveBytes) + "\r\n"));
    QVERIFY(answer.contains("\r\nContent-Type: audio/wav\r\n"));
    QVERIFY(answer.endsWith("\r\n\r\n"));
}

// The second row would give 416 on the audio route; here it must change nothing.
void TestAudioRoute::jsonAnswersIgnoreRanges_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::newRow("within") << QByteArray("bytes=0-3");
    QTest::newRow("past the end") << QByteArray("bytes=5000-");
    QTest::newRow("not well formed") << QByteArray("bytes=x");
}

// The name can only be read from the body if the JSON came whole, so this also shows that
// "bytes=0-3" did not cut it to four bytes.
void TestAudioRoute::jsonAnswersIgnoreRanges()
{
    QFETCH(QByteArray, range);
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200);
    const Answer answer = m_service.request("GET", "/api/me", {}, "self", { { "Range", range } });
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body.value("name").toString(), QStringLiteral("lee"));
    QVERIFY(answer.header("Content-Range").isEmpty());
}

// Another channel's recording is answered like one that doesn't exist, with 404 and the same kind
// of message, so the answer doesn't tell lee that it is there.
void TestAudioRoute::listenerIsRefusedAnotherChannel()
{
    const QString own = audioPath(kLoud);
    const QString other = audioPath(kLargeTs2);
    // An empty id would leave two slashes in the path and give a 404 for the wrong reason.
    QVERIFY(!other.contains("//"));
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200);
    // Shows that lee's session works, so the refusal below is about the channel and not about the
    // login.
    QCOMPARE(rawAnswer("HEAD", own).left(12), QByteArray("HTTP/1.1 200"));
    const Answer answer = audio(other);
    QCOMPARE(answer.status, 404);
    QCOMPARE(answer.body.value("error").toString(), QStringLiteral("no such recording"));
    QVERIFY(answer.header("Content-Type").startsWith("application/json"));
}

void TestAudioRoute::damagedRecordingIs422_data()
{
    QTest::addColumn<QByteArray>("relative");
    QTest::addColumn<QString>("message");
    QTest::newRow("TS2 shorter than a second")
        << kDamaged << QStringLiteral("the recording is empty or damaged");
    QTest::newRow("no sound file") << kNoSound
                                   << QStringLiteral("the recording is neither TS2 nor TS4 nor a "
                                                     "sound file that can be read");
}

// Runs as ada, whose session audioPath leaves behind. The error must be the same with and without
// a range, and a failed conversion must leave no file in the cache.
void TestAudioRoute::damagedRecordingIs422()
{
    QFETCH(QByteArray, relative);
    QFETCH(QString, message);
    const QString path = audioPath(relative);
    const QHash<QString, CacheFile> before = cacheFiles();
    for (const QByteArray &range : { QByteArray(), QByteArray("bytes=0-") }) {
        const Answer answer = audio(path, range);
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.body.value("error").toString(), message);
    }
    QCOMPARE(cacheFiles().keys(), before.keys());
}

// The id is fetched before the file is removed, so the index still lists the recording when the
// audio is asked for. The message differs from the "no such recording" of an id that may not be
// heard.
void TestAudioRoute::removedRecordingIsNoLongerThere()
{
    const QString path = audioPath(kGone);
    QVERIFY(QFile::remove(treePath(kGone)));
    const Answer answer = audio(path);
    QCOMPARE(answer.status, 404);
    QCOMPARE(
        answer.body.value("error").toString(), QStringLiteral("the recording is no longer there"));
}

// Takes the inode of the cached WAV after a first request and expects the same file after a whole
// and a partial one. An equal name alone would not do, as a repeated conversion could write the
// same name again.
void TestAudioRoute::aSecondRequestIsAnsweredFromTheCache()
{
    const QString path = audioPath(kLoud);
    const QByteArray whole = audio(path).bytes;
    QCOMPARE(whole.size(), kLoudWaveBytes);
    // The one WAV of that length is the loud recording's.
    const auto loudFile = [this] {
        for (const CacheFile &file : cacheFiles()) {
            if (file.bytes == kLoudWaveBytes && file.name.startsWith(QLatin1String("audio-")))
                return file;
        }
        return CacheFile();
    };
    // Waits, because the file may get its place in the cache a little after the answer has been
    // read.
    QTRY_VERIFY(!loudFile().name.isEmpty());
    const CacheFile first = loudFile();
    const int count = cacheFiles().size();
    QVERIFY(audio(path).bytes == whole);
    QVERIFY(audio(path, "bytes=100-").bytes == whole.mid(100));
    const CacheFile again = loudFile();
    QCOMPARE(again.name, first.name);
    QCOMPARE(again.inode, first.inode); // not converted again: the same file
    QCOMPARE(cacheFiles().size(), count);
}

void TestAudioRoute::theCacheStaysUnderItsBound()
{
    // Each of the two WAVs is larger than half the bound, which is checked below, so they can't
    // both stay: storing the second requires that the first goes.
    for (const QByteArray &large : { kLargeTs2, kLargeTs4 }) {
        const Answer answer = audio(audioPath(large));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.bytes.size() > kCacheBound / 2);
        // The conversion is in place once the answer has come whole.
        QTRY_VERIFY([&] {
            for (const CacheFile &file : cacheFiles()) {
                if (file.bytes == answer.bytes.size())
                    return true;
            }
            return false;
        }());
        qint64 total = 0;
        for (const CacheFile &file : cacheFiles())
            total += file.bytes;
        QTRY_VERIFY(total <= kCacheBound);
    }
    QFile foreign(m_cache + QStringLiteral("/keep.me"));
    QVERIFY(foreign.open(QIODevice::ReadOnly));
    QCOMPARE(foreign.readAll(), QByteArray("not the cache's"));
}

// Six requests must leave three entries. The whole, the range from byte 0 and the download are
// each written down; the range from byte 1000, the HEAD and the refused query are not.
void TestAudioRoute::playsAndDownloadsAreAudited()
{
    const QString path = audioPath(kLoud);
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200);
    // The path starts with a slash, so section 0 is empty, 1 is "api", 2 is "recordings" and 3 is
    // the id.
    const QString id = path.section(u'/', 3, 3);
    // Counted after the login, so that only entries made by the requests below are compared.
    const int before = int(m_service.auditActions().size());
    QCOMPARE(audio(path).status, 200);
    QCOMPARE(audio(path, "bytes=0-").status, 206);
    QCOMPARE(audio(path, "bytes=1000-").status, 206);
    QVERIFY(rawAnswer("HEAD", path).startsWith("HTTP/1.1 200"));
    const Answer download = audio(path + "?download=1");
    QCOMPARE(download.status, 200);
    const QByteArray name = IndexFixture::RecordingName("02", "200812011000000000");
    // The download is named after the recording without its folder, with the last three characters
    // replaced by "wav", since what is saved is the converted sound.
    QCOMPARE(download.header("Content-Disposition"),
        "attachment; filename=\"" + name.left(name.size() - 3) + "wav\"; filename*=UTF-8''"
            + name.left(name.size() - 3) + "wav");
    // A query parameter the route doesn't know is an error and isn't silently skipped.
    QCOMPARE(audio(path + "?colour=red").status, 400);
    QCOMPARE(m_service.auditActions().mid(before),
        (QStringList { "lee 127.0.0.1 play", "lee 127.0.0.1 play", "lee 127.0.0.1 download" }));
    QVERIFY(m_service.tool({ "audit" }).out.contains("id=" + id.toUtf8()));
}

void TestAudioRoute::audioNeedsASession()
{
    const QString path = audioPath(kLoud);
    // Needed because audioPath has just logged ada in; without it the request would be answered
    // with the audio.
    m_service.forgetCookies();
    const Answer answer = audio(path);
    QCOMPARE(answer.status, 401);
    QVERIFY(answer.header("Content-Type").startsWith("application/json"));
}

void TestAudioRoute::soundFileIsServedAsPcm_data()
{
    QTest::addColumn<QByteArray>("relative");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("channels");
    QTest::newRow("client's A-law WAV") << kAlawWave << 8000 << 1;
    QTest::newRow("PCM stereo at 22050 Hz") << kStereoWave << 22050 << 2;
    // The client plays a WAV of any length; only a TS2 or TS4 one is told as damaged.
    QTest::newRow("a tenth of a second") << kShortWave << 8000 << 1;
}

// Compares the service's WAV with the samples libsndfile reads from the same file. Sample rate and
// channel count must be the file's own: nothing is resampled or mixed down.
void TestAudioRoute::soundFileIsServedAsPcm()
{
    QFETCH(QByteArray, relative);
    QFETCH(int, sampleRate);
    QFETCH(int, channels);
    const SoundFixture::Reading reading = SoundFixture::LibsndfileReading(treePath(relative));
    QVERIFY(!reading.samples.isEmpty());
    const QString path = audioPath(relative);
    const Answer answer = audio(path);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.header("Content-Type"), QByteArray("audio/wav"));
    const QByteArray &wave = answer.bytes;
    // The samples of all channels are counted together, two bytes each, so the channel count isn't
    // a factor here.
    const qint64 length = kPcmWaveHeaderBytes + reading.samples.size() * 2;
    QCOMPARE(answer.header("Content-Length").toLongLong(), length);
    QCOMPARE(wave.size(), length);
    QCOMPARE(LittleEndianAt(wave, 20, 2), 1u); // PCM
    QCOMPARE(int(LittleEndianAt(wave, 22, 2)), channels);
    QCOMPARE(int(LittleEndianAt(wave, 24, 4)), sampleRate);
    QCOMPARE(LittleEndianAt(wave, 34, 2), 16u);
    QCOMPARE(int(LittleEndianAt(wave, 40, 4)), int(reading.samples.size() * 2));
    QVERIFY(SoundFixture::PcmSamples(wave) == reading.samples);
    // Fits even the shortest file, whose 800 samples make 1600 bytes of data.
    const Answer middle = audio(path, "bytes=100-1099");
    QCOMPARE(middle.status, 206);
    QCOMPARE(middle.bytes, wave.mid(100, 1000));
    QCOMPARE(audio(path, "bytes=-60").bytes, wave.right(60));
    QCOMPARE(audio(path, "bytes=" + QByteArray::number(length) + '-').status, 416);
    // These files are WAVs already, so the download keeps the file's name unchanged, unlike that
    // of a TS2 recording.
    const QString name = QFileInfo(treePath(relative)).fileName();
    const Answer download = audio(path + "?download=1");
    QCOMPARE(download.bytes, wave);
    QCOMPARE(download.header("Content-Disposition"),
        "attachment; filename=\"" + name.toUtf8() + "\"; filename*=UTF-8''" + name.toUtf8());
}

// Written out because the test class takes the backend as an argument. The results are joined with
// a bitwise or, so a failure on one backend isn't hidden by success on the next.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int status = 0;
    for (const char *backend : IndexFixture::kBackends) {
        TestAudioRoute test(QString::fromLatin1(backend));
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "test_audioroute.moc"

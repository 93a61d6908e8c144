// The audio cache: the WAV files of recordings heard from a browser, shared while they are
// converted, kept under a bound in a folder of the service's own.
#include "../audio/audiotestsupport.h"

#include "audio/converter.h"
#include "audio/pcmwaveheader.h"
#include "serve/audiocache.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {

// Code words of no signal in particular, the same for a seed.
QByteArray Noise(qsizetype size, quint32 seed)
{
    // The seed makes the bytes the same on every run; two calls with equal size and seed give
    // equal files.
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Every byte of a WAV as readers get it, the wait for a conversion included.
QByteArray WaveBytes(const WaveFill &fill, qint64 offset = 0, qint64 length = -1)
{
    // Reads from offset to the end when length is negative, otherwise length bytes. One read may
    // bring only part of what was asked, so the loop goes on from what has arrived. If a read
    // fails, the bytes so far are returned, and the caller's comparison of size or content shows
    // the gap.
    QByteArray bytes;
    const qint64 end = length < 0 ? fill.length() : offset + length;
    while (offset + bytes.size() < end) {
        const bool read = fill.read(
            offset + bytes.size(), end - offset - bytes.size(),
            [&](const char *data, qint64 size) {
                bytes.append(data, size);
                return true;
            },
            10000);
        if (!read)
            break;
    }
    return bytes;
}

// The names in folder, sorted.
QStringList Names(const QString &folder)
{
    // Hidden entries count too, so a half-written file under a dotted name would be seen; System
    // adds links whose target is gone.
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Tells whether a file was replaced: one written anew and moved into place has another number
// under the same name. lstat looks at a link itself, and -1 means there is nothing at the path.
qint64 Inode(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
}

// A recording open for reading, closed at the end of the case.
class OpenRecording {
public:
    // Fills a WaveSource as the cache takes it: path, descriptor and sound, with the number of
    // samples worked out from the file's size. If the file can't be opened, the descriptor is -1
    // and the size counts as 0.
    explicit OpenRecording(const QString &path, int mode = kModeTs2)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        m_source.path = QFile::encodeName(path);
        // Only lent: the descriptor is closed with this object, so the object has to outlive the
        // asks made with its source.
        m_source.descriptor = m_fd;
        struct stat info { };
        const qint64 size = m_fd >= 0 && ::fstat(m_fd, &info) == 0 ? qint64(info.st_size) : 0;
        m_source.sound = { mode, 8000, 1, DecodedSampleCount(size, mode) };
    }
    ~OpenRecording()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    const WaveSource &source() const { return m_source; }

private:
    int m_fd;
    WaveSource m_source;
};

} // namespace

class TestAudioCache : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cachedWaveIsTheConvertersWave_data();
    void cachedWaveIsTheConvertersWave();
    void partsAreSlicesOfTheWhole();
    void aRecordingIsConvertedOnce();
    void aChangedRecordingIsConvertedAfresh();
    void theBoundRemovesOnlyTheCachesLeastRecentFiles();
    void theFolderIsTheUsersOwn();
    void aStoppedConversionLeavesNothing();

private:
    QString recording(const QString &name, qint64 bytes, quint32 seed = 1);
    std::unique_ptr<AudioCache> openCache(qint64 mostBytes = 512LL * 1024 * 1024);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_cache;
};

void TestAudioCache::init()
{
    // A new folder for every case; replacing the old one deletes it with its files, so no case
    // finds another's cache.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Two levels that don't exist yet: the cache has to make both when it opens.
    m_cache = m_folder->filePath(QStringLiteral("cache/audio"));
}

QString TestAudioCache::recording(const QString &name, qint64 bytes, quint32 seed)
{
    const QString path = m_folder->filePath(name);
    // In a lambda because QVERIFY returns without a value, which this function can't do. After a
    // failure the path is still returned.
    [&] { QVERIFY(AudioTestSupport::writeFile(path, Noise(bytes, seed))); }();
    return path;
}

std::unique_ptr<AudioCache> TestAudioCache::openCache(qint64 mostBytes)
{
    auto cache = std::make_unique<AudioCache>(AudioCacheSetup { m_cache, mostBytes, 2 });
    // An empty text means that the cache opened; otherwise it says why not.
    const QString error = cache->open();
    [&] { QVERIFY2(error.isEmpty(), qPrintable(error)); }();
    return cache;
}

void TestAudioCache::cachedWaveIsTheConvertersWave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<G726Packing>("packing");
    QTest::newRow("TS2") << "a.TS2" << kModeTs2 << G726Packing::Rfc3551;
    // The same bytes as the row above, read with the other packing, so a cache that passed over
    // the packing would give the wrong samples.
    QTest::newRow("TS2 AAL2") << "a.TS2" << kModeTs2 << G726Packing::Aal2;
    QTest::newRow("TS4") << "a.TS4" << kModeTs4 << G726Packing::Rfc3551;
}

void TestAudioCache::cachedWaveIsTheConvertersWave()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(G726Packing, packing);
    // Longer than one block of the converter, not a whole number of them.
    const QString path = recording(name, 100'001);
    const QString converted = m_folder->filePath(QStringLiteral("converted.wav"));
    // The expected file comes from the converter itself, in 16-bit samples as the cache makes them
    // and not in its default format.
    QVERIFY(ConvertRecordingToWav(path, mode, converted, packing, nullptr, SampleFormat::Linear16)
                .ok());
    const QByteArray expected = AudioTestSupport::readFile(converted);
    const std::unique_ptr<AudioCache> cache = openCache();
    OpenRecording open(path, mode);
    WaveSource source = open.source();
    // OpenRecording leaves the packing at its default, so the row's packing is put in here.
    source.packing = packing;
    QString error;
    const std::shared_ptr<WaveFill> wave = cache->wave(source, &error);
    QVERIFY2(wave, qPrintable(error));
    // Asked before anything is read, when the conversion may have barely begun, so the length has
    // to follow from the recording's size.
    QCOMPARE(wave->length(), PcmWaveBytes(DecodedSampleCount(100'001, mode)));
    QCOMPARE(wave->length(), expected.size());
    const QByteArray bytes = WaveBytes(*wave);
    // The header is compared by itself first, so a fault there is told apart from one in the
    // samples.
    QCOMPARE(bytes.left(kPcmWaveHeaderBytes), expected.left(kPcmWaveHeaderBytes));
    QVERIFY(bytes == expected);
}

void TestAudioCache::partsAreSlicesOfTheWhole()
{
    const QString path = recording(QStringLiteral("b.TS2"), 300'000, 7);
    const std::unique_ptr<AudioCache> cache = openCache();
    OpenRecording open(path);
    QString error;
    const std::shared_ptr<WaveFill> wave = cache->wave(open.source(), &error);
    QVERIFY2(wave, qPrintable(error));
    // Asked while the conversion may still be under way, then of the finished one.
    const QByteArray end = WaveBytes(*wave, wave->length() - 1000, 1000);
    const QByteArray whole = WaveBytes(*wave);
    QCOMPARE(whole.size(), wave->length());
    QCOMPARE(end, whole.right(1000));
    // Starts in the middle of a sample: 12345 less the 44 bytes of the header is 12301, an odd
    // number, while a sample has two bytes. Parts are cut by bytes.
    QCOMPARE(WaveBytes(*wave, 12345, 70000), whole.mid(12345, 70000));
    QCOMPARE(WaveBytes(*wave, 0, 1), whole.left(1));
}

void TestAudioCache::aRecordingIsConvertedOnce()
{
    // Some tenths of a second of conversion: the second ask comes long before it is done.
    const QString path = recording(QStringLiteral("c.TS2"), 4'000'000);
    const std::unique_ptr<AudioCache> cache = openCache();
    OpenRecording open(path);
    QString error;
    const std::shared_ptr<WaveFill> first = cache->wave(open.source(), &error);
    const std::shared_ptr<WaveFill> second = cache->wave(open.source(), &error);
    QVERIFY(first);
    // The same object and not merely equal bytes: the second ask joins the conversion under way.
    QCOMPARE(second.get(), first.get());
    const QByteArray whole = WaveBytes(*first);
    QCOMPARE(whole.size(), first->length());
    // Waited for, because the last bytes can be read before the finished file has its place in the
    // folder.
    QTRY_COMPARE(Names(m_cache).size(), 1);
    const QString entry = m_cache + u'/' + Names(m_cache).first();
    QVERIFY(entry.endsWith(QLatin1String(".wav")));
    const qint64 inode = Inode(entry);
    const std::shared_ptr<WaveFill> later = cache->wave(open.source(), &error);
    QVERIFY(later);
    QCOMPARE(later->length(), first->length());
    QCOMPARE(WaveBytes(*later), whole);
    QCOMPARE(Names(m_cache), QStringList { QFileInfo(entry).fileName() });
    // An unchanged inode shows that the third ask used the file already there and didn't write
    // another under its name.
    QCOMPARE(Inode(entry), inode);
    // Takes away the owner's rights to read and write; nothing may be left, neither for the group
    // and others nor to execute.
    QCOMPARE(QFileInfo(entry).permissions()
            & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
        QFile::Permissions());
}

void TestAudioCache::aChangedRecordingIsConvertedAfresh()
{
    const QString path = recording(QStringLiteral("d.TS2"), 50'000, 1);
    const std::unique_ptr<AudioCache> cache = openCache();
    QString error;
    QByteArray before;
    {
        // In a block of its own, so the descriptor is closed before the file is written again.
        OpenRecording open(path);
        before = WaveBytes(*cache->wave(open.source(), &error));
    }
    QTRY_COMPARE(Names(m_cache).size(), 1);
    // Other code words of the same size, written later.
    QVERIFY(AudioTestSupport::writeFile(path, Noise(50'000, 2)));
    // The first entry, the access time, is left alone. The second sets the modification time to a
    // moment in 2033, so the two versions differ in time even if both were written within one tick
    // of the file system's clock.
    struct timespec later[2] = { { 0, UTIME_OMIT }, { 2'000'000'000, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
    OpenRecording open(path);
    const QByteArray after = WaveBytes(*cache->wave(open.source(), &error));
    QCOMPARE(after.size(), before.size());
    QVERIFY(after != before);
    const QString converted = m_folder->filePath(QStringLiteral("converted.wav"));
    QVERIFY(ConvertRecordingToWav(
        path, kModeTs2, converted, G726Packing::Rfc3551, nullptr, SampleFormat::Linear16)
                .ok());
    // Differing from the old sound isn't enough: it must be what the converter makes of the new
    // bytes.
    QVERIFY(after == AudioTestSupport::readFile(converted));
    // The earlier version's file stays beside the new one; nothing but the bound removes it.
    QTRY_COMPARE(Names(m_cache).size(), 2);
}

void TestAudioCache::theBoundRemovesOnlyTheCachesLeastRecentFiles()
{
    QVERIFY(QDir().mkpath(m_cache));
    // Closed to others beforehand, since open() refuses a folder that someone else may write to.
    QVERIFY(QFile::setPermissions(m_cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Not the cache's file and not counted either: with two WAVs of about 800 kB it would come to
    // some 2.5 MB, over the bound, and yet both must stay.
    const QByteArray foreign(900'000, 'f');
    QVERIFY(AudioTestSupport::writeFile(m_cache + QStringLiteral("/notes.wav"), foreign));
    // A link named as the cache names its files, to a file outside: neither is removed.
    const QString outside = recording(QStringLiteral("outside.wav"), 10);
    const QString link = m_cache + QStringLiteral("/audio-0123456789abcdef0123456789abcdef.wav");
    QVERIFY(QFile::link(outside, link));
    // Each WAV weighs some 800 kB: two fit under the bound, three do not.
    const std::unique_ptr<AudioCache> cache = openCache(2 * 1024 * 1024);
    QString error;
    QStringList entries;
    for (const char *name : { "e1.TS2", "e2.TS2", "e3.TS2" }) {
        // The three recordings hold the same bytes, so they must be told apart by more than their
        // content.
        OpenRecording open(recording(QString::fromLatin1(name), 200'000));
        QVERIFY(WaveBytes(*cache->wave(open.source(), &error)).size() > 800'000);
        // The folder holds notes.wav, the link and the cache's own files: 3 names after the first
        // pass and 4 after the second. The third would make 5, but one is removed, so it stays at
        // 4.
        QTRY_VERIFY(Names(m_cache).size() == qMin(entries.size() + 3, 4));
        const QStringList names = Names(m_cache);
        for (const QString &entry : names) {
            // The name new in this pass is the cache's latest file, so entries ends up in the
            // order of use. The link has the same prefix and is left out by its path.
            if (!entries.contains(entry) && entry.startsWith(QLatin1String("audio-"))
                && m_cache + u'/' + entry != link)
                entries += entry;
        }
        QThread::msleep(20); // so that each is used at a time of its own
    }
    QCOMPARE(entries.size(), 3);
    const QStringList left = Names(m_cache);
    QVERIFY(!left.contains(entries[0])); // the least recently used
    QVERIFY(left.contains(entries[1]));
    QVERIFY(left.contains(entries[2]));
    QCOMPARE(AudioTestSupport::readFile(m_cache + QStringLiteral("/notes.wav")), foreign);
    QVERIFY(QFileInfo(link).isSymLink());
    // The link is still there and so is its target, with its 10 bytes.
    QCOMPARE(AudioTestSupport::readFile(outside).size(), 10);
}

void TestAudioCache::theFolderIsTheUsersOwn()
{
    // The cache is gone again at once; only the folder it made is looked at.
    openCache();
    struct stat info { };
    QCOMPARE(::stat(QFile::encodeName(m_cache).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    const QString shared = m_folder->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QFile::setPermissions(shared,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther
            | QFile::ExeOther));
    // Made here and not through openCache, which would count the expected refusal as a failure.
    AudioCache cache(AudioCacheSetup { shared, 1024 * 1024, 1 });
    QVERIFY(cache.open().contains(QLatin1String("no one else may write")));
}

void TestAudioCache::aStoppedConversionLeavesNothing()
{
    // Some seconds of conversion: the cache ends long before it is done.
    const QString path = recording(QStringLiteral("long.TS2"), 40'000'000);
    {
        // At the end of the block the objects go in reverse order: first the wave, then the
        // recording with its descriptor, and last the cache, with the conversion still unfinished.
        const std::unique_ptr<AudioCache> cache = openCache();
        OpenRecording open(path);
        QString error;
        const std::shared_ptr<WaveFill> wave = cache->wave(open.source(), &error);
        QVERIFY(wave);
        // Bytes have arrived, so the conversion had begun and there was something to clean up.
        QVERIFY(WaveBytes(*wave, 0, 1000).size() == 1000);
    }
    // Names lists hidden files as well, so a partly written one would show here.
    QCOMPARE(Names(m_cache), QStringList());
}

QTEST_APPLESS_MAIN(TestAudioCache)
#include "test_audiocache.moc"

/*
 * Turns recordings into WAV files on converter threads and hands out a WaveFill that can be read
 * while it grows. wave() answers from a conversion under way, then from the folder, and otherwise
 * has begin() queue a new one; converterLoop() takes it, convert() decodes it, and end() renames
 * or removes the work file and finishes the fill. m_mutex guards m_converting and m_queue, while
 * decoding runs without it. open() has to succeed before wave() can serve anything, since it opens
 * the folder and starts the threads.
 */
#include "serve/audiocache.h"

#include "audio/converter.h"
#include "audio/pcmwaveheader.h"
#include "core/pathtext.h"
#include "core/workfiles.h"
#include "serve/audiocachefolder.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Owned by m_queue until a converter takes it. Its source descriptor is closed once: by convert(),
// or by the destructor if no converter took it.
struct AudioCache::Conversion {
    QByteArray key;
    QByteArray entry; // its name in the folder once complete
    QByteArray workName; // its name in the folder until then
    std::shared_ptr<WaveFill> fill;
    int source = -1; // a duplicate of the recording's descriptor, owned
    ServedSound sound;
    G726Packing packing = G726Packing::Rfc3551;
};

namespace {

// The recording's identity as the cache names its WAV: what it is, where, how large, when it
// last changed and how its code words are packed (for a sound file: its shape), hashed.
QByteArray IdentityKey(const WaveSource &source, const struct stat &info)
{
    // Mode 0 marks a sound file, whose shape then joins the identity: 44100 Hz, 2 channels and
    // 1000 frames add "sound-file-44100-2-1000".
    const ServedSound &sound = source.sound;
    const QByteArray shape = sound.mode != 0
        ? QByteArray()
        : "\nsound-file-" + QByteArray::number(sound.sampleRate) + '-'
            + QByteArray::number(sound.channels) + '-' + QByteArray::number(sound.frames);
    const QByteArray identity = "pcm16-8000-mono\n" + source.path + '\n'
        + QByteArray::number(qint64(info.st_size)) + '\n'
        + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + '\n'
        + QByteArray::number(int(source.packing)) + '\n' + QByteArray::number(sound.mode) + shape;
    return QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(32);
}

// Goes on after a short write or an interrupted call until all is written. pwrite leaves the
// descriptor's own offset alone, so others using the descriptor are not disturbed.
bool WriteAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t count = ::pwrite(fd, data, size_t(size), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data += count;
        size -= count;
        offset += count;
    }
    return true;
}

void Log(const QString &message)
{
    std::fprintf(stderr, "melkrado serve: %s\n", message.toLocal8Bit().constData());
}

} // namespace

AudioCache::AudioCache(const AudioCacheSetup &setup)
    : m_setup(setup)
{
}

AudioCache::~AudioCache()
{
    {
        // Set under the mutex so that a converter cannot test the condition, miss the change and
        // then sleep through the notification.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_queued.notify_all();
    for (std::thread &converter : m_converters)
        converter.join();
    // The converters have ended, so the queue needs no lock. Readers of a conversion that never
    // started are told that it failed; the folder is closed last because unlinkat needs it.
    for (const std::unique_ptr<Conversion> &left : m_queue) {
        ::close(left->source);
        ::unlinkat(m_folder, left->workName.constData(), 0);
        left->fill->finish(false);
    }
    if (m_folder >= 0)
        ::close(m_folder);
}

QString AudioCache::open()
{
    QString error;
    m_folder = OpenAudioCacheFolder(m_setup.folder, &error);
    if (m_folder < 0)
        return error;
    // Done before any converter starts, while this cache has no work files of its own in the
    // folder.
    RemoveStaleWorkFiles(PathText::ToBytes(m_setup.folder) + '/');
    EvictAudioCacheEntries(m_folder, m_setup.mostBytes);
    // A setting of 0 still starts one converter, as queued conversions would otherwise never run.
    for (int i = 0; i < std::max(1, m_setup.converters); ++i)
        m_converters.emplace_back([this] { converterLoop(); });
    return {};
}

std::shared_ptr<WaveFill> AudioCache::wave(const WaveSource &source, QString *error)
{
    struct stat info { };
    if (m_folder < 0 || ::fstat(source.descriptor, &info) != 0) {
        *error = QStringLiteral("the audio cache cannot be used");
        return nullptr;
    }
    const ServedSound &sound = source.sound;
    const QByteArray header
        = PcmWaveHeader(sound.samples(), quint32(sound.sampleRate), quint16(sound.channels));
    if (header.isEmpty()) {
        *error = QStringLiteral("the recording is too long for a WAV file");
        return nullptr;
    }
    const QByteArray key = IdentityKey(source, info);
    // Held across both lookups and begin(), so that two requests for the same recording cannot
    // both start a conversion.
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto converting = m_converting.find(key);
    if (converting != m_converting.end())
        return converting->second;
    if (std::shared_ptr<WaveFill> fill
        = cached(AudioCacheEntryName(key), PcmWaveBytes(sound.samples())))
        return fill;
    return begin(source, key, header, error);
}

std::shared_ptr<WaveFill> AudioCache::cached(const QByteArray &entry, qint64 length)
{
    const int fd = ::openat(m_folder, entry.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info { };
    if (fd < 0)
        return nullptr;
    // An entry counts only if it is a regular file of this user with exactly the expected length;
    // anything else is a miss, and the recording is converted again.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && qint64(info.st_size) == length) {
        // Its time of change is its last use, which eviction goes by.
        const struct timespec times[2] = { { 0, UTIME_OMIT }, { 0, UTIME_NOW } };
        ::futimens(fd, times);
        return std::make_shared<WaveFill>(fd, length, length);
    }
    ::close(fd);
    return nullptr;
}

// The caller holds m_mutex, since this changes m_converting and m_queue. On failure the work file
// is removed and neither of them is touched.
std::shared_ptr<WaveFill> AudioCache::begin(
    const WaveSource &source, const QByteArray &key, const QByteArray &header, QString *error)
{
    auto conversion = std::make_unique<Conversion>();
    conversion->workName = NewWorkFileName(QByteArray());
    const int fd = ::openat(m_folder, conversion->workName.constData(),
        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A duplicate, so that the caller may close its own descriptor while the conversion waits in
    // the queue.
    conversion->source = fd >= 0 ? ::fcntl(source.descriptor, F_DUPFD_CLOEXEC, 0) : -1;
    if (conversion->source < 0 || !WriteAt(fd, header.constData(), header.size(), 0)) {
        *error = QStringLiteral("the audio cache cannot be written: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (conversion->source >= 0)
            ::close(conversion->source);
        if (fd >= 0) {
            ::close(fd);
            ::unlinkat(m_folder, conversion->workName.constData(), 0);
        }
        return nullptr;
    }
    conversion->key = key;
    conversion->entry = AudioCacheEntryName(key);
    // The header is already written, so the fill starts with that many bytes ready to read.
    conversion->fill
        = std::make_shared<WaveFill>(fd, PcmWaveBytes(source.sound.samples()), header.size());
    conversion->sound = source.sound;
    conversion->packing = source.packing;
    m_converting[key] = conversion->fill;
    // Copied before the conversion moves into the queue, after which a converter will own it.
    std::shared_ptr<WaveFill> fill = conversion->fill;
    m_queue.push_back(std::move(conversion));
    m_queued.notify_one();
    return fill;
}

void AudioCache::converterLoop()
{
    for (;;) {
        std::unique_ptr<Conversion> next;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_queued.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Stopping comes before the queue: what is still waiting is left for the destructor to
            // clean up.
            if (m_stop)
                return;
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        convert(*next);
    }
}

void AudioCache::convert(const Conversion &conversion)
{
    WaveFill &fill = *conversion.fill;
    qint64 written = kPcmWaveHeaderBytes;
    std::vector<char> bytes;
    // Writes a block and only then advances the fill, so readers are not offered bytes that are
    // not there yet. With a length of 1000 and 900 written, a block of 200 would reach 1100 and is
    // refused.
    const auto sink = [&](const DecodedBlock &block) {
        // A recording that grew since it was looked at does not fit the length promised.
        if (written + block.bytes() > fill.length())
            return false;
        bytes.resize(size_t(block.bytes()));
        qToLittleEndian<qint16>(block.linear(), block.samples, bytes.data());
        if (!WriteAt(fill.descriptor(), bytes.data(), block.bytes(), written))
            return false;
        written += block.bytes();
        fill.advance(written);
        return true;
    };
    // The duplicate's own name: the very file that was looked at is read.
    const ConvertResult result
        = DecodeServedSound(QStringLiteral("/proc/self/fd/%1").arg(conversion.source),
            conversion.sound, conversion.packing, sink, &m_stop);
    ::close(conversion.source);
    end(conversion, result, written);
}

void AudioCache::end(const Conversion &conversion, const ConvertResult &result, qint64 written)
{
    QString failure;
    // A stop at shutdown leaves failure empty and so goes unlogged; complete therefore has to test
    // the result as well.
    if (!result.ok())
        failure = result.code == ConvertResult::Stopped && m_stop ? QString() : result.message;
    else if (written != conversion.fill->length())
        failure = QStringLiteral("a recording changed while it was converted");
    else if (::renameat(
                 m_folder, conversion.workName.constData(), m_folder, conversion.entry.constData())
        != 0)
        failure = QStringLiteral("the audio cache cannot be written: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
    const bool complete = result.ok() && failure.isEmpty();
    if (!complete)
        ::unlinkat(m_folder, conversion.workName.constData(), 0);
    if (!failure.isEmpty())
        Log(failure);
    {
        // The key is dropped only after the rename, so wave() finds a finished recording either
        // here or in the folder and does not convert it twice.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_converting.erase(conversion.key);
    }
    conversion.fill->finish(complete);
    // The new entry may have taken the folder over its bound, so room is made after the readers
    // have been told.
    if (complete)
        EvictAudioCacheEntries(m_folder, m_setup.mostBytes);
}

#pragma once

#include "audio/convertresult.h"
#include "audio/g726codec.h"
#include "serve/servedsound.h"
#include "serve/wavefill.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// Where the audio cache keeps its WAV files and how much they may weigh.
struct AudioCacheSetup {
    QString folder;
    qint64 mostBytes = 512LL * 1024 * 1024;
    int converters = 2; // conversions run at once; the others wait their turn
};

/// A recording to hear as a WAV of 16-bit samples.
struct WaveSource {
    QByteArray path; // raw, absolute
    int descriptor = -1; // open for reading; the conversion reads a duplicate of its own
    ServedSound sound; // as ServedSoundOf found it
    G726Packing packing = G726Packing::Rfc3551;
};

/// The recordings' WAV files, converted on first use by DecodeServedSound and kept in a folder
/// of the service's own under a bound, the least recently used going first. A WAV is named by
/// the recording's identity (path, size, time of change and packing), so a recording that
/// changed is converted afresh. A conversion is written under a work name and put in place when
/// complete; meanwhile it can be read as far as it has come, and whoever asks for the same
/// recording shares it. Used from the HTTP server's threads at once.
class AudioCache {
public:
    explicit AudioCache(const AudioCacheSetup &setup);
    /// Stops the conversions under way; their work files are removed.
    ~AudioCache();
    AudioCache(const AudioCache &) = delete;
    AudioCache &operator=(const AudioCache &) = delete;

    /// Opens (or makes) the folder and takes it down to the bound; why it cannot, or "".
    QString open();
    /// The source's WAV, complete or on its way; nothing, with *error, when the cache cannot
    /// hold it.
    std::shared_ptr<WaveFill> wave(const WaveSource &source, QString *error);

private:
    struct Conversion;

    std::shared_ptr<WaveFill> cached(const QByteArray &entry, qint64 length);
    std::shared_ptr<WaveFill> begin(
        const WaveSource &source, const QByteArray &key, const QByteArray &header, QString *error);
    void convert(const Conversion &conversion);
    // Puts a complete conversion in place, or removes what it wrote, and tells its readers.
    void end(const Conversion &conversion, const ConvertResult &result, qint64 written);
    void converterLoop();

    AudioCacheSetup m_setup;
    int m_folder = -1;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::map<QByteArray, std::shared_ptr<WaveFill>> m_converting; // by key
    std::deque<std::unique_ptr<Conversion>> m_queue;
    std::vector<std::thread> m_converters;
};

#pragma once

#include "core/orderedwork.h"
#include "wavexport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

/// One Save as WAV on worker threads, at most `workers` conversions at once. Recordings that give
/// different WAV names are saved side by side; those that give one name are handled one after
/// the other in row order, so every row ends as a run of the rows in order would end it. The
/// caller takes the outcomes in row order whenever it likes. A stop lets the recordings under
/// way finish and reports every row not yet begun as stopped.
class WavExportJob {
public:
    /// What arrived since the caller last looked.
    struct News {
        QList<WavExportOutcome> outcomes; // the next rows, in row order
        int done = 0; // rows ended so far, in any order
        QString lastBegun; // the recording begun last
        bool finished = false; // every row has ended and every outcome has been taken
    };

    /// `existing` says which files under output names the export may write over.
    WavExportJob(const QStringList &recordings, const QString &folder,
        const RecordingConverter &convert, int workers, const WavExportExisting &existing = {});
    /// Stops the export and waits for its threads.
    ~WavExportJob();
    WavExportJob(const WavExportJob &) = delete;
    WavExportJob &operator=(const WavExportJob &) = delete;

    void start();
    /// Asks the export to end after the recordings under way; safe from any thread.
    void stop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    int rowCount() const { return int(m_recordings.size()); }

    /// Takes what arrived; never blocks.
    News take();
    /// Waits until an outcome can be taken or the export has ended, at most timeoutMs.
    void waitForNews(int timeoutMs);
    /// Starts the export and waits for its end, handing each outcome to `ended` in row order as
    /// soon as it and every row before it have ended; returns them all.
    QList<WavExportOutcome> runToEnd(
        const std::function<void(const WavExportOutcome &)> &ended = nullptr);

private:
    static constexpr int kWaitMs = 100;
    struct Group;

    void exportAll();
    WavExportOutcome exportRow(int row, Group &group, size_t turn);
    bool hasNewsLocked() const;

    const QStringList m_recordings; // spaces around each already removed
    const QString m_folder;
    const RecordingConverter m_convert;
    const WavExportExisting m_existing;
    const int m_workers;
    std::atomic<bool> m_stop { false };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<WavExportOutcome> m_taken; // ended in row order, not yet taken
    int m_delivered = 0;
    int m_done = 0;
    QString m_lastBegun;
    OrderedWork m_runner; // last: its thread stops before the members it uses go
};

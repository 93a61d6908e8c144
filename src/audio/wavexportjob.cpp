/*
 * Spreads an export over a thread pool and hands the outcomes back in row order. The constructor
 * groups the rows by output name, start() queues one task per group, and each task stores its
 * outcomes under m_mutex. take() reads them under the same mutex and moves m_nextToTake forward
 * over the rows that have ended. Call start() once, and not before runToEnd(), which calls it
 * itself.
 */
#include "wavexportjob.h"

#include "core/trimspaces.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <chrono>

namespace {

QStringList Trimmed(const QStringList &recordings)
{
    QStringList trimmed;
    trimmed.reserve(recordings.size());
    for (const QString &recording : recordings)
        trimmed.append(TrimSpaces(recording));
    return trimmed;
}

// The rows that share an output name, in the order of their first rows; a row of a type that
// is not exported makes a group of its own.
std::vector<std::vector<int>> GroupsByOutput(const QStringList &recordings, const QString &folder)
{
    std::vector<std::vector<int>> groups;
    QHash<QString, size_t> groupOfOutput;
    // "a.TS2", "b.TS2", "a.TS4" give the groups {0, 2} and {1}.
    for (int row = 0; row < recordings.size(); ++row) {
        const QString output = WavExportTarget(recordings.at(row), folder);
        const auto found = groupOfOutput.constFind(output);
        if (!output.isEmpty() && found != groupOfOutput.cend()) {
            groups[*found].push_back(row);
            continue;
        }
        if (!output.isEmpty())
            groupOfOutput.insert(output, groups.size());
        groups.push_back({ row });
    }
    return groups;
}

} // namespace

// m_recordings is declared before m_groups and so is already trimmed when the grouping reads it.
WavExportJob::WavExportJob(const QStringList &recordings, const QString &folder,
    const RecordingConverter &convert, int workers)
    : m_recordings(Trimmed(recordings))
    , m_folder(folder)
    , m_convert(convert)
    , m_groups(GroupsByOutput(m_recordings, folder))
    , m_pool(std::make_unique<QThreadPool>())
    , m_outcomes(size_t(m_recordings.size()))
    , m_ended(size_t(m_recordings.size()), false)
{
    // Threads beyond the number of groups would have no work: 8 workers for 3 groups become 3.
    m_pool->setMaxThreadCount(std::clamp(workers, 1, std::max(1, int(m_groups.size()))));
}

WavExportJob::~WavExportJob()
{
    stop();
    // The wait has to be here: m_mutex and the outcomes are declared after m_pool, so they would
    // be destroyed before the pool's own destructor could wait for the tasks using them.
    m_pool->waitForDone();
}

void WavExportJob::start()
{
    // The groups never change once made, so each task may keep a reference to its rows.
    for (const std::vector<int> &rows : m_groups)
        m_pool->start([this, &rows] { exportRows(rows); });
}

void WavExportJob::exportRows(const std::vector<int> &rows)
{
    bool nameTaken = false;
    for (const int row : rows) {
        WavExportOutcome outcome;
        outcome.recording = m_recordings.at(row);
        // Rows left over are still recorded, since m_nextToTake must pass every row before
        // News::finished can become true.
        if (stopRequested()) {
            outcome.status = WavExportOutcome::Stopped;
        } else {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lastBegun = outcome.recording;
            }
            outcome = ExportRecordingAsWav(outcome.recording, m_folder, m_convert, nameTaken);
            // Only a saved row takes the name; after a failure the next row of the group still
            // tries it.
            nameTaken = nameTaken || outcome.saved();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_outcomes[size_t(row)] = std::move(outcome);
            m_ended[size_t(row)] = true;
            ++m_done;
        }
        m_changed.notify_all();
    }
}

bool WavExportJob::hasNewsLocked() const
{
    // The end test comes first, which keeps the index in range.
    return m_nextToTake == rowCount() || m_ended[size_t(m_nextToTake)];
}

WavExportJob::News WavExportJob::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    News news;
    // Stops at the first row still open: with rows 0 and 2 ended, only row 0 is taken.
    while (m_nextToTake < rowCount() && m_ended[size_t(m_nextToTake)])
        news.outcomes.append(std::move(m_outcomes[size_t(m_nextToTake++)]));
    news.done = m_done;
    news.lastBegun = m_lastBegun;
    news.finished = m_nextToTake == rowCount();
    return news;
}

void WavExportJob::waitForNews(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return hasNewsLocked(); });
}

QList<WavExportOutcome> WavExportJob::runToEnd(
    const std::function<void(const WavExportOutcome &)> &ended)
{
    start();
    QList<WavExportOutcome> outcomes;
    outcomes.reserve(rowCount());
    for (;;) {
        // A timeout does no harm: take() then brings no outcomes and the loop waits again.
        waitForNews(kWaitMs);
        const News news = take();
        for (const WavExportOutcome &outcome : news.outcomes) {
            if (ended)
                ended(outcome);
            outcomes.append(outcome);
        }
        if (news.finished)
            return outcomes;
    }
}

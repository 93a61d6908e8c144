#include "wavexportjob.h"

#include "core/trimspaces.h"

#include <QHash>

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

// One row's export; a conversion that throws (out of memory, say) fails its row alone, so that
// the rows after it are still saved and the report tells it.
WavExportOutcome ExportRowCaught(const QString &recording, const QString &folder,
    const RecordingConverter &convert, bool nameTaken, const WavExportExisting &existing)
{
    QString reason;
    try {
        return ExportRecordingAsWav(recording, folder, convert, nameTaken, existing);
    } catch (const std::exception &error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
        reason = QStringLiteral("unknown exception");
    }
    WavExportOutcome outcome;
    outcome.recording = recording;
    outcome.status = WavExportOutcome::Failed;
    outcome.failure = ConvertResult::failure(ConvertResult::Unexpected, recording, reason);
    return outcome;
}

} // namespace

// Rows that give one WAV name: each waits for its turn, so they end in row order and a later
// one knows whether an earlier one took the name.
struct WavExportJob::Group {
    std::mutex mutex;
    std::condition_variable turnCame;
    size_t turn = 0;
    bool nameTaken = false;
    size_t rows = 0; // while grouping: how many turns were given out
};

namespace {

// Passes a group's turn on however its row ended, so that no later row waits for ever.
class TurnPassing {
public:
    TurnPassing(std::mutex &mutex, std::condition_variable &turnCame, size_t &turn)
        : m_mutex(mutex)
        , m_turnCame(turnCame)
        , m_turn(turn)
    {
    }
    ~TurnPassing()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_turn;
        }
        m_turnCame.notify_all();
    }

private:
    std::mutex &m_mutex;
    std::condition_variable &m_turnCame;
    size_t &m_turn;
};

} // namespace

WavExportJob::WavExportJob(const QStringList &recordings, const QString &folder,
    const RecordingConverter &convert, int workers, const WavExportExisting &existing)
    : m_recordings(Trimmed(recordings))
    , m_folder(folder)
    , m_convert(convert)
    , m_existing(existing)
    , m_workers(workers)
    , m_runner(1, 2) // two: the one piece is never waited for when it is submitted
{
}

WavExportJob::~WavExportJob()
{
    stop();
}

void WavExportJob::start()
{
    m_runner.submit([this] { exportAll(); }, [] {});
}

// Gives every row its group's place; a row of a type that is not exported is a group of its own.
void WavExportJob::exportAll()
{
    std::deque<Group> groups;
    QHash<QString, Group *> groupOfOutput;
    std::vector<std::pair<Group *, size_t>> places; // each row's group and turn in it
    for (int row = 0; row < rowCount(); ++row) {
        const QString output = WavExportTarget(m_recordings.at(row), m_folder);
        Group *&group = groupOfOutput[output];
        if (output.isEmpty() || !group)
            group = &groups.emplace_back();
        places.emplace_back(group, group->rows++);
    }
    OrderedWork rows(std::clamp(m_workers, 1, std::max(1, int(groups.size()))),
        size_t(rowCount()) + 1); // outcomes are small: every row may be under way
    for (int row = 0; row < rowCount(); ++row) {
        auto outcome = std::make_shared<WavExportOutcome>();
        const auto place = places[size_t(row)];
        rows.submit(
            [this, row, outcome, place] { *outcome = exportRow(row, *place.first, place.second); },
            [this, outcome] {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_taken.push_back(std::move(*outcome));
                    ++m_delivered;
                }
                m_changed.notify_all();
            });
    }
    while (!rows.finishWithin(kWaitMs)) { }
}

WavExportOutcome WavExportJob::exportRow(int row, Group &group, size_t turn)
{
    {
        std::unique_lock<std::mutex> lock(group.mutex);
        group.turnCame.wait(lock, [&group, turn] { return group.turn == turn; });
    }
    const TurnPassing passing(group.mutex, group.turnCame, group.turn);
    WavExportOutcome outcome;
    outcome.recording = m_recordings.at(row);
    if (stopRequested()) {
        outcome.status = WavExportOutcome::Stopped;
    } else {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastBegun = outcome.recording;
        }
        outcome
            = ExportRowCaught(outcome.recording, m_folder, m_convert, group.nameTaken, m_existing);
        group.nameTaken = group.nameTaken || outcome.saved();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_done;
    }
    m_changed.notify_all();
    return outcome;
}

bool WavExportJob::hasNewsLocked() const
{
    return m_delivered == rowCount() || !m_taken.empty();
}

// Throws what the export threw, if it failed.
WavExportJob::News WavExportJob::take()
{
    m_runner.finishWithin(0);
    std::lock_guard<std::mutex> lock(m_mutex);
    News news;
    for (WavExportOutcome &outcome : m_taken)
        news.outcomes.append(std::move(outcome));
    m_taken.clear();
    news.done = m_done;
    news.lastBegun = m_lastBegun;
    news.finished = m_delivered == rowCount();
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

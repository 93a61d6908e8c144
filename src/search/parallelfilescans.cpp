#include "search/parallelfilescans.h"

#include "search/callrecord.h"
#include "search/filescanner.h"
#include "search/folderlisting.h"
#include "search/recordrow.h"
#include "search/searchwalksink.h"
#include "search/workerpriority.h"

#include <sys/resource.h>

#include <algorithm>

namespace {

// Enough to keep the threads busy across small folders, few enough for open descriptors.
constexpr size_t kMostInFlight = 64;

// Each folder in flight holds a descriptor: a quarter of the process's limit leaves the rest to
// the walk, the window and the outputs.
size_t InFlightLimit()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostInFlight;
    return std::clamp(size_t(limit.rlim_cur / 4), size_t(1), kMostInFlight);
}

// The bytes of the rows if every listed file were found, so that a folder's rows take one block.
qsizetype RowBytesAtMost(const QByteArray &folder, const FolderListing &listing)
{
    qsizetype bytes = 0;
    for (int i = 0; i < listing.fileCount(); ++i)
        bytes += RecordRow::EncodedSize(folder.size() + listing.fileNameLength(i));
    return bytes;
}

// Collects one folder's scan into its outcome.
class OutcomeSink : public SearchWalkSink {
public:
    OutcomeSink(ParallelFileScans::Outcome &outcome, const std::atomic<bool> &stopped)
        : m_outcome(outcome)
        , m_stopped(stopped)
    {
    }
    bool folderStarted(const QByteArray &) override { return true; }
    bool continueScan() override { return !m_stopped.load(std::memory_order_relaxed); }
    void recordFound(const CallRecord &record, const QByteArray &rawPath) override
    {
        m_outcome.totals.add(record.WeightedSize);
        m_outcome.rows.append(record, rawPath);
    }
    void rowFound(qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
        QByteArrayView name) override
    {
        m_outcome.totals.add(weightedSize);
        m_outcome.rows.append(weightedSize, textLanguage, folder, name);
    }
    void scanFailed(const QString &description) override { m_outcome.errors.append(description); }

private:
    ParallelFileScans::Outcome &m_outcome;
    const std::atomic<bool> &m_stopped;
};

} // namespace

ParallelFileScans::ParallelFileScans(const SearchCriteria &criteria, LanguageBlock language,
    int threads, const std::atomic<bool> &stop, Deliver deliver)
    : m_criteria(criteria)
    , m_language(language)
    , m_deliver(std::move(deliver))
    , m_stopped(stop)
    , m_work(threads, InFlightLimit(), LowerWorkerPriority)
{
}

void ParallelFileScans::submit(const QByteArray &folder, std::unique_ptr<FolderListing> listing)
{
    struct Job {
        QByteArray folder;
        std::unique_ptr<FolderListing> listing;
        Outcome outcome;
    };
    auto job = std::make_shared<Job>(Job { folder, std::move(listing), {} });
    m_work.submit(
        [this, job] {
            // One scanner per folder keeps the threads apart; its record is refilled within it.
            FileScanner scanner(m_criteria, m_language);
            job->outcome.rows.reserveBytes(RowBytesAtMost(job->folder, *job->listing));
            OutcomeSink sink(job->outcome, m_stopped);
            scanner.scan(job->folder, *job->listing, sink);
            job->listing.reset();
        },
        [this, job] { m_deliver(job->outcome); });
}

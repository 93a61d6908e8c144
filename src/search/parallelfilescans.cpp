#include "search/parallelfilescans.h"

#include "search/batchsink.h"
#include "search/filescanner.h"
#include "search/folderfiles.h"
#include "search/workerpriority.h"

#include <sys/resource.h>

#include <algorithm>
#include <thread>

namespace {

// Enough to keep the threads busy across small folders, few enough for open descriptors.
constexpr size_t kMostInFlight = 64;
constexpr unsigned kMostScanThreads = 8;

// Each folder in flight holds a descriptor: a quarter of the process's limit leaves the rest to
// the walk, the window and the outputs.
size_t InFlightLimit()
{
    struct rlimit limit { };
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostInFlight;
    return std::clamp(size_t(limit.rlim_cur / 4), size_t(1), kMostInFlight);
}

} // namespace

int ScanThreadCount()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, kMostScanThreads));
}

ParallelFileScans::ParallelFileScans(const SearchCriteria &criteria, LanguageBlock language,
    int threads, const std::atomic<bool> &stop, Deliver deliver)
    : m_criteria(criteria)
    , m_language(language)
    , m_deliver(std::move(deliver))
    , m_stopped(stop)
    , m_work(threads, InFlightLimit(), LowerWorkerPriority)
{
}

void ParallelFileScans::submit(
    const QByteArray &folder, std::unique_ptr<FolderFiles> files, Outcome outcome)
{
    struct Job {
        QByteArray folder;
        std::unique_ptr<FolderFiles> files;
        Outcome outcome;
        bool cut = false;
    };
    auto job = std::make_shared<Job>(Job { folder, std::move(files), std::move(outcome), false });
    m_work.submit(
        [this, job] {
            if (!job->files)
                return;
            // One scanner per folder keeps the threads apart; its record is refilled within it.
            FileScanner scanner(m_criteria, m_language);
            job->outcome.rows.reserveBytes(RowBytesAtMost(job->folder, *job->files));
            BatchSink sink(job->outcome, m_stopped);
            scanner.scan(job->folder, *job->files, sink);
            job->cut = sink.cut();
            job->files.reset(); // closes a listing's folder
        },
        [this, job] { deliver(job->outcome, job->cut); });
}

// A later folder's rows without the rest of an earlier one's would leave a hole in the list.
void ParallelFileScans::deliver(Outcome &outcome, bool cut)
{
    if (m_cut)
        return;
    m_cut = cut;
    m_deliver(outcome);
}

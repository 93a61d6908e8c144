#include "search/workerpriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Three threads at this niceness weigh together about a third of one thread at the default.
constexpr int kNicenessSteps = 10;
constexpr int kLeastPriority = 19;

} // namespace

void LowerWorkerPriority()
{
    // On Linux each thread has a niceness of its own, addressed by its thread id.
    const id_t thread = id_t(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno != 0)
        return;
    // A failure leaves the thread at its priority, which only costs the window some smoothness.
    ::setpriority(PRIO_PROCESS, thread, std::min(current + kNicenessSteps, kLeastPriority));
}

#include "search/workerpriority.h"

#include <pthread.h>
#include <sched.h>

void LowerWorkerPriority()
{
    // Batch threads do not preempt on waking and count as busy; a niceness would also make the
    // search give way to every other program. A thread started by this one inherits the policy.
    const sched_param parameters {};
    // A failure leaves the thread as it was, which only costs the window some smoothness.
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &parameters);
}

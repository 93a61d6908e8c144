#include "stopsignals.h"

#include <csignal>
#include <initializer_list>

namespace {

// Set by the signal handler alone; a signal handler can reach nothing else.
volatile std::sig_atomic_t g_stopSignal = 0;

void RememberStopSignal(int signal)
{
    g_stopSignal = signal;
}

} // namespace

void CatchStopSignals()
{
    struct sigaction action { };
    action.sa_handler = RememberStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &action, nullptr);
}

int StopSignal()
{
    return g_stopSignal;
}

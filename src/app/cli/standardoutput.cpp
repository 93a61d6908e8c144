/*
 * Makes output lost on its way to stdout change the exit status.
 */
#include "standardoutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int CheckedStandardOutput(const char *command, int status)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return status;
    // An error left by an earlier print can leave errno at zero here, hence EIO.
    std::fprintf(stderr, "melkrado %s: cannot write to standard output: %s\n", command,
        std::strerror(error != 0 ? error : EIO));
    return 1;
}

/*
 * Puts the writer's process id into each work file name and removes leftovers by two routes. A
 * signal handler unlinks the paths registered in a fixed table, and a folder sweep unlinks files
 * whose writer is gone. Making a name does not register it, so the handler knows a file only after
 * RegisterWorkFile.
 */
#include "core/workfiles.h"

#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

const char kPrefix[] = ".melkrado-work-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr int kSlots = 64;

// Read by the signal handler, which can reach nothing that is handed in; hence process-wide.
std::atomic<const char *> g_workFiles[kSlots];

void RemoveWorkFilesAndExit(int signal)
{
    for (std::atomic<const char *> &slot : g_workFiles) {
        if (const char *path = slot.load())
            ::unlink(path);
    }
    ::_exit(128 + signal);
}

// The writer's process id from a work file name, or 0 when the name is not one of ours.
pid_t WriterOf(const char *name)
{
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0)
        return 0;
    char *end = nullptr;
    const long pid = std::strtol(name + kPrefixLength, &end, 10);
    // The "-" must follow the digits directly: ".melkrado-work-4711-k3x" gives 4711,
    // ".melkrado-work-4711" gives 0.
    return end && *end == '-' && pid > 0 ? pid_t(pid) : 0;
}

} // namespace

QByteArray NewWorkFileName(const QByteArray &folder)
{
    return folder + kPrefix + QByteArray::number(::getpid()) + '-'
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

void RemoveStaleWorkFiles(const QByteArray &folder)
{
    const int fd
        = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns the descriptor and closedir closes it; only a failed fdopendir
    // leaves it to be closed here.
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const pid_t writer = WriterOf(entry->d_name);
        // Signal 0 sends nothing and only probes. ESRCH alone proves the writer gone; EPERM means
        // it runs under another user, so its file stays.
        if (writer != 0 && ::kill(writer, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

void InstallInterruptCleanup()
{
    struct sigaction action { };
    action.sa_handler = RemoveWorkFilesAndExit;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction(signal, &action, nullptr);
}

int RegisterWorkFile(const QByteArray &path)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        // Reset on each round, because a failed exchange overwrites it with the slot's current
        // pointer.
        const char *empty = nullptr;
        if (g_workFiles[slot].compare_exchange_strong(empty, path.constData()))
            return slot;
    }
    return -1;
}

void UnregisterWorkFile(int slot)
{
    if (slot >= 0)
        g_workFiles[slot].store(nullptr);
}

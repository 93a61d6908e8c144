/*
 * Turns the kernel's inotify events into a set of changed folder paths. Two maps mirror each
 * other, descriptor to path and path to descriptor, and change together. A refresh calls watch()
 * for the folders it visits and then forgetUnwatched(), which drops the unvisited ones below its
 * roots. Waiting drains the kernel's queue into the changed set, which the caller then takes.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "index/folderwatch.h"

#include "index/foldercontents.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Entries made, removed or renamed, files written or touched, the folder itself moved or gone.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY
    | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

} // namespace

// m_fd is declared before m_setupError, so errno is read right after inotify_init1.
FolderWatch::FolderWatch()
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_setupError(m_fd < 0 ? errno : 0)
{
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int FolderWatch::watch(const QByteArray &folder)
{
    if (m_fd < 0)
        return m_setupError;
    const auto known = m_watchOf.constFind(folder);
    if (known != m_watchOf.cend()) {
        m_watchedSinceLastCall.insert(*known);
        return 0;
    }
    int wd = -1;
    if (folder.size() < PATH_MAX) {
        wd = ::inotify_add_watch(m_fd, folder.constData(), kWatchedEvents);
    } else {
        // A path the system does not take at once is named through a descriptor of the folder.
        const int dirFd = OpenFolderPath(folder);
        if (dirFd >= 0) {
            const QByteArray byDescriptor = "/proc/self/fd/" + QByteArray::number(dirFd);
            wd = ::inotify_add_watch(m_fd, byDescriptor.constData(), kWatchedEvents);
            // close() may overwrite errno, which is returned below.
            const int error = errno;
            ::close(dirFd);
            errno = error;
        }
    }
    if (wd < 0)
        return errno;
    // A folder moved since it was watched keeps its watch, now under its new path.
    const auto moved = m_folderOf.constFind(wd);
    // The kernel returns the same descriptor for a folder it already watches; unless the old path
    // is removed, isWatched() would stay true for it.
    if (moved != m_folderOf.cend())
        m_watchOf.remove(*moved);
    m_folderOf.insert(wd, folder);
    m_watchOf.insert(folder, wd);
    m_watchedSinceLastCall.insert(wd);
    return 0;
}

void FolderWatch::forgetUnwatched(const QList<QByteArray> &roots)
{
    // The keys are copied because forget() erases from m_folderOf during the loop.
    const QList<int> watched = m_folderOf.keys();
    for (int wd : watched) {
        const QByteArray &folder = m_folderOf.value(wd);
        // The closing "/" keeps the root "/a/" from matching "/ab/".
        const bool below = std::any_of(roots.cbegin(), roots.cend(),
            [&folder](const QByteArray &root) { return folder.startsWith(root); });
        if (below && !m_watchedSinceLastCall.contains(wd)) {
            ::inotify_rm_watch(m_fd, wd);
            forget(wd);
        }
    }
    m_watchedSinceLastCall.clear();
}

void FolderWatch::forget(int watchDescriptor)
{
    const auto found = m_folderOf.find(watchDescriptor);
    if (found == m_folderOf.end())
        return;
    m_watchOf.remove(*found);
    m_folderOf.erase(found);
}

bool FolderWatch::waitForChanges(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    struct pollfd ready = { m_fd, POLLIN, 0 };
    const int polled = ::poll(&ready, 1, timeoutMs);
    // An interrupted wait counts as one without changes, as a timeout does.
    if (polled < 0)
        return errno == EINTR;
    if (polled > 0)
        readEvents();
    return true;
}

void FolderWatch::readEvents()
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return; // EAGAIN: everything queued was read
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            // len includes the name's padding: a 16-byte header with len 16 moves on 32 bytes, to
            // the next event.
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW)
                m_overflowed = true;
            // An overflow event carries descriptor -1, which matches no folder.
            const auto folder = m_folderOf.constFind(event->wd);
            if (folder != m_folderOf.cend())
                m_changed.insert(*folder);
            // Forgotten only after its path is in m_changed, so a deleted folder is still
            // reported.
            if (event->mask & IN_IGNORED)
                forget(event->wd);
        }
    }
}

QSet<QByteArray> FolderWatch::takeChangedFolders(bool *overflowed)
{
    *overflowed = m_overflowed;
    m_overflowed = false;
    QSet<QByteArray> changed;
    changed.swap(m_changed);
    return changed;
}

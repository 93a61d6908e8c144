/*
 * Walks from a root folder to a file one name at a time, opening each step relative to the
 * descriptor before it, so a folder swapped for a link cannot redirect the walk. open() drops the
 * descriptor held before, reaches the last folder through OpenParentFolder and keeps a new one
 * only for a regular file. Its failures go through fail(), which closes and sorts the error number
 * into an outcome.
 */
#include "serve/recordingfile.h"

#include <QByteArrayList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

bool IsFolderStep(const QByteArray &name)
{
    // An empty name comes from a doubled or trailing slash; ".." would climb out of the root,
    // which O_NOFOLLOW does not prevent.
    return !name.isEmpty() && name != "." && name != "..";
}

// Opens the folder holding the path's last name, one name at a time from root; -1 with errno.
int OpenParentFolder(const QByteArray &root, const QByteArrayList &names)
{
    int folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Stops before the last name: for a/b/c.wav it opens a, then b; a file directly in the root
    // skips the loop.
    for (qsizetype i = 0; folder >= 0 && i + 1 < names.size(); ++i) {
        const int next = IsFolderStep(names[i]) ? ::openat(folder, names[i].constData(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                                : -1;
        // Saved before close(), which may overwrite errno; a refused name made no call, so it gets
        // ENOENT.
        const int error = IsFolderStep(names[i]) ? errno : ENOENT;
        ::close(folder);
        folder = next;
        errno = error;
    }
    return folder;
}

} // namespace

RecordingFile::~RecordingFile()
{
    close();
}

RecordingFile::RecordingFile(RecordingFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_size(other.m_size)
    , m_error(other.m_error)
{
}

RecordingFile &RecordingFile::operator=(RecordingFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_error = other.m_error;
    }
    return *this;
}

void RecordingFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

RecordingFile::Opened RecordingFile::fail(int error)
{
    close();
    m_error = error;
    if (error == ENOENT || error == ENOTDIR)
        return Opened::Gone;
    return error == ELOOP ? Opened::NotFile : Opened::Unreadable;
}

RecordingFile::Opened RecordingFile::open(const QByteArray &root, const QByteArray &path)
{
    close();
    if (!root.endsWith('/') || !path.startsWith(root))
        return fail(ENOENT);
    const QByteArrayList names = path.mid(root.size()).split('/');
    const int folder = OpenParentFolder(root, names);
    if (folder < 0)
        return fail(errno);
    // O_NONBLOCK keeps a pipe put there from stalling the open; the type check refuses it.
    m_fd = IsFolderStep(names.last()) ? ::openat(folder, names.last().constData(),
               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                                      : -1;
    const int error = m_fd < 0 && IsFolderStep(names.last()) ? errno : ENOENT;
    ::close(folder);
    if (m_fd < 0)
        return fail(error);
    struct stat info { };
    if (::fstat(m_fd, &info) != 0)
        return fail(errno);
    // A folder opens read-only without error, so the type is checked here; ELOOP makes fail()
    // answer NotFile.
    if (!S_ISREG(info.st_mode))
        return fail(ELOOP);
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_size = qint64(info.st_size);
    m_error = 0;
    return Opened::Ok;
}

QString RecordingFile::descriptorPath() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

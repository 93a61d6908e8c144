/*
 * Streams bytes through a POSIX descriptor and turns errno values into ConvertResult codes with a
 * displayable path. A file opened for reading is owned here by its descriptor alone. A file opened
 * for writing belongs to an OutputFile, and m_fd is then just a copy of its descriptor, which this
 * class must not close itself. Written data counts as delivered only after close() has succeeded;
 * destruction without it discards the output.
 */
#include "posixfile.h"

#include "core/pathtext.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path)
{
    return PathText::ToBytes(path);
}

} // namespace

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

PosixFile::~PosixFile()
{
    // An output never closed successfully leaves no temporary file behind.
    discard();
}

ConvertResult PosixFile::openForReading(const QString &path)
{
    m_path = path;
    // O_NONBLOCK keeps a named pipe from stalling the open; the type check below refuses it.
    m_fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // errno is saved first, because building the texts below may change it.
    if (m_fd < 0) {
        const int error = errno;
        const auto code = (error == ENOENT || error == ENOTDIR) ? ConvertResult::SourceMissing
            : (error == EACCES || error == EPERM)               ? ConvertResult::SourceNotPermitted
                                                                : ConvertResult::SourceUnreadable;
        return ConvertResult::failure(code, PathText::DisplayText(path), SystemErrorText(error));
    }
    struct stat info { };
    // The type is taken from the open descriptor, not from the path, so the file checked is the
    // file read even if the path is renamed meanwhile. Resetting m_fd keeps the destructor from
    // closing the number a second time.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return ConvertResult::failure(ConvertResult::SourceNotFile, PathText::DisplayText(path));
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    return ConvertResult::success();
}

ConvertResult PosixFile::openForWriting(const QString &path)
{
    // Set before anything can fail, since fromOutput() names this path in its result.
    m_path = path;
    m_output = std::make_unique<OutputFile>(path);
    const OutputResult result = m_output->open();
    m_fd = m_output->descriptor();
    return fromOutput(result);
}

ConvertResult PosixFile::fromOutput(const OutputResult &result) const
{
    const QString shownPath = PathText::DisplayText(m_path);
    switch (result.code) {
    case OutputResult::Ok:
        return ConvertResult::success();
    case OutputResult::NotRegularFile:
    case OutputResult::CannotCreate: {
        // A read-only file system (EROFS) counts as a refusal, like missing rights; other causes,
        // such as EISDIR, give DestinationNotWritable.
        const bool refused
            = result.error == EACCES || result.error == EPERM || result.error == EROFS;
        return ConvertResult::failure(refused ? ConvertResult::DestinationNotPermitted
                                              : ConvertResult::DestinationNotWritable,
            shownPath, result.reason);
    }
    case OutputResult::DiskFull:
        return ConvertResult::failure(ConvertResult::DiskFull, shownPath, result.reason);
    case OutputResult::WriteFailed:
        break;
    }
    return ConvertResult::failure(ConvertResult::WriteFailed, shownPath, result.reason);
}

qint64 PosixFile::read(char *buffer, qint64 capacity, ConvertResult *result)
{
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size_t(capacity));
        if (count >= 0)
            return count;
        // A signal that interrupts the read before any byte arrived is no failure, so the read is
        // repeated. A count below the capacity is returned as it is, and *result is set only on
        // failure.
        if (errno == EINTR)
            continue;
        *result = ConvertResult::failure(
            ConvertResult::SourceUnreadable, PathText::DisplayText(m_path), SystemErrorText(errno));
        return -1;
    }
}

ConvertResult PosixFile::writeAll(const char *data, qint64 size)
{
    // Needs an earlier openForWriting(), which creates m_output.
    return fromOutput(m_output->writeAll(data, size));
}

ConvertResult PosixFile::close()
{
    if (m_output) {
        // The descriptor is forgotten before the commit, as OutputFile closes it.
        m_fd = -1;
        return fromOutput(m_output->commit());
    }
    if (m_fd >= 0)
        ::close(m_fd);
    // When reading, nothing unsaved can be lost, so the outcome of the close is not examined.
    m_fd = -1;
    return ConvertResult::success();
}

bool PosixFile::isSameFileAs(const QString &path) const
{
    // Inode numbers are unique only within one device, so both numbers must match. stat() follows
    // links, so a link to the open file counts as the same file; a path that cannot be examined
    // does not.
    struct stat mine { };
    struct stat other { };
    return m_fd >= 0 && ::fstat(m_fd, &mine) == 0
        && ::stat(nativePath(path).constData(), &other) == 0 && mine.st_dev == other.st_dev
        && mine.st_ino == other.st_ino;
}

void PosixFile::discard()
{
    if (m_output) {
        m_output->discard();
        m_fd = -1;
        return;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

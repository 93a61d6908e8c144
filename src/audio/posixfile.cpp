#include "posixfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString describe(const QString &what, const QString &path, int error)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, SystemErrorText(error));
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
    if (m_fd < 0) {
        const int error = errno;
        const auto code = (error == ENOENT || error == ENOTDIR) ? ConvertResult::SourceMissing
                                                                : ConvertResult::SourceUnreadable;
        return ConvertResult::failure(code, describe(QStringLiteral("Cannot open"), path, error));
    }
    struct stat info { };
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return ConvertResult::failure(
            ConvertResult::SourceNotFile, QStringLiteral("\"%1\" is not a regular file").arg(path));
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    return ConvertResult::success();
}

ConvertResult PosixFile::openForWriting(const QString &path)
{
    m_path = path;
    struct stat existing { };
    const bool exists = ::lstat(nativePath(path).constData(), &existing) == 0;
    // A regular file is replaced only once its successor is complete, so a failed conversion
    // (a full disk, a vanished recording) leaves the old one as it was.
    if (exists && !S_ISREG(existing.st_mode))
        return openInPlace(path);
    return openReplacement(path, exists ? int(existing.st_mode & 07777) : -1);
}

ConvertResult PosixFile::openInPlace(const QString &path)
{
    // O_NONBLOCK makes a pipe without a reader fail at once instead of waiting for one.
    m_fd = ::open(nativePath(path).constData(),
        O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (m_fd < 0)
        return openError(errno);
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    return ConvertResult::success();
}

ConvertResult PosixFile::openReplacement(const QString &path, int keptMode)
{
    const QByteArray target = nativePath(path);
    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_partPath = folder + ".melkrado-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        m_fd = ::open(
            m_partPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_partPath.clear();
        return openError(errno);
    }
    if (keptMode >= 0)
        ::fchmod(m_fd, mode_t(keptMode));
    return ConvertResult::success();
}

ConvertResult PosixFile::openError(int error) const
{
    const auto code = (error == ENOSPC || error == EDQUOT) ? ConvertResult::DiskFull
                                                           : ConvertResult::DestinationNotWritable;
    return ConvertResult::failure(code, describe(QStringLiteral("Cannot write"), m_path, error));
}

qint64 PosixFile::read(char *buffer, qint64 capacity, ConvertResult *result)
{
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size_t(capacity));
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        *result = ConvertResult::failure(ConvertResult::SourceUnreadable,
            describe(QStringLiteral("Cannot read"), m_path, errno));
        return -1;
    }
}

ConvertResult PosixFile::writeAll(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t count = ::write(m_fd, data, size_t(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return writeError(count < 0 ? errno : ENOSPC);
        data += count;
        size -= count;
    }
    return ConvertResult::success();
}

ConvertResult PosixFile::close()
{
    if (m_fd < 0)
        return ConvertResult::success();
    const int status = ::close(m_fd);
    m_fd = -1;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (status != 0 && errno != EINTR)
        return writeError(errno);
    if (m_partPath.isEmpty())
        return ConvertResult::success();
    if (::rename(m_partPath.constData(), nativePath(m_path).constData()) != 0)
        return writeError(errno);
    m_partPath.clear();
    return ConvertResult::success();
}

bool PosixFile::isSameFileAs(const QString &path) const
{
    struct stat mine { };
    struct stat other { };
    return m_fd >= 0 && ::fstat(m_fd, &mine) == 0
        && ::stat(nativePath(path).constData(), &other) == 0 && mine.st_dev == other.st_dev
        && mine.st_ino == other.st_ino;
}

void PosixFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_partPath.isEmpty())
        ::unlink(m_partPath.constData());
    m_partPath.clear();
}

ConvertResult PosixFile::writeError(int error) const
{
    const auto code = (error == ENOSPC || error == EDQUOT) ? ConvertResult::DiskFull
                                                           : ConvertResult::WriteFailed;
    return ConvertResult::failure(code, describe(QStringLiteral("Cannot write"), m_path, error));
}

/*
 * Writes a file by filling a work file in the target's folder and renaming it over the target. The
 * calls run open, writeAll as often as needed, then commit. The descriptor, work path and slot
 * describe the pending work file; a successful commit clears them, so the discard in the
 * destructor finds nothing to remove. After a failure the work file stays until discard, the
 * destructor or the next open.
 */
#include "core/outputfile.h"

#include "core/addedtexts.h"
#include "core/pathtext.h"
#include "core/workfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputFile::OutputFile(const QString &path)
    : m_path(path)
    , m_target(PathText::ToBytes(path)) // a path text keeps bytes that are not UTF-8
{
}

OutputFile::~OutputFile()
{
    discard();
}

OutputResult OutputFile::open()
{
    discard();
    struct stat existing { };
    // lstat looks at a link itself, not at what it points to. When it fails, as for a target that
    // does not exist, the output is treated as a new file.
    if (::lstat(m_target.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
            const QString reason = OutputReasonIn(
                { OutputResult::NotRegularFile, 0, {}, {}, unsigned(existing.st_mode & S_IFMT) },
                kEnglishBase);
            return { OutputResult::NotRegularFile, 0, reason,
                QStringLiteral("Cannot write \"%1\": %2").arg(m_path, reason),
                unsigned(existing.st_mode & S_IFMT) };
        }
        m_keepsOld = S_ISREG(existing.st_mode); // a link is replaced like a new file
        m_mode = existing.st_mode & 07777;
        m_owner = existing.st_uid;
        m_group = existing.st_gid;
    }
    // "/a/b.txt" gives "/a/" and a bare "b.txt" gives an empty prefix, the current folder. Staying
    // in the target's folder keeps the rename on one file system, which rename requires.
    const QByteArray folder = m_target.left(m_target.lastIndexOf('/') + 1);
    RemoveStaleWorkFiles(folder);
    int error = 0;
    // Only a name that is already taken is worth another try; an error such as a missing folder
    // would just repeat.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_workPath = NewWorkFileName(folder);
        // Registered before it exists: an interrupt between creating and registering would
        // leave the file behind.
        m_slot = RegisterWorkFile(m_workPath);
        m_fd = ::open(m_workPath.constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        error = errno;
        UnregisterWorkFile(m_slot);
        m_slot = -1;
        if (error != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const OutputResult result = failure(OutputResult::CannotCreate, error);
        m_workPath.clear();
        return result;
    }
    // EPERM is let pass, since an unprivileged process usually may not give a file away; the
    // output then keeps the owner it was created with.
    if (m_keepsOld) {
        // The owner first: changing it may clear set-id bits that the mode then restores.
        if (::fchown(m_fd, m_owner, m_group) != 0 && errno != EPERM)
            return failure(OutputResult::WriteFailed, errno);
        ::fchmod(m_fd, m_mode);
    }
    return {};
}

OutputResult OutputFile::writeAll(const char *data, qint64 size)
{
    // The system may take fewer bytes than asked: of 10 bytes with 4 taken, the next round writes
    // the other 6.
    while (size > 0) {
        const ssize_t count = ::write(m_fd, data, size_t(size));
        if (count < 0 && errno == EINTR)
            continue;
        // A count of zero is reported as a full disk, as repeating it could loop forever.
        if (count <= 0)
            return failure(OutputResult::WriteFailed, count < 0 ? errno : ENOSPC);
        data += count;
        size -= count;
    }
    return {};
}

OutputResult OutputFile::closeDescriptor()
{
    // Closing twice is no error, so commit may follow an explicit closeDescriptor.
    if (m_fd < 0)
        return {};
    const int status = ::close(m_fd);
    m_fd = -1;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (status != 0 && errno != EINTR)
        return failure(OutputResult::WriteFailed, errno);
    return {};
}

OutputResult OutputFile::commit()
{
    // Closed before the rename, so that a write error reported late still keeps the old target in
    // place.
    OutputResult result = closeDescriptor();
    // A commit without an open work file, such as a second one in a row, ends as EBADF.
    if (result.ok() && m_workPath.isEmpty())
        result = failure(OutputResult::WriteFailed, EBADF);
    if (result.ok() && ::rename(m_workPath.constData(), m_target.constData()) != 0)
        result = failure(OutputResult::WriteFailed, errno);
    if (!result.ok())
        return result;
    UnregisterWorkFile(m_slot);
    m_slot = -1;
    m_workPath.clear();
    return result;
}

void OutputFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_workPath.isEmpty())
        ::unlink(m_workPath.constData());
    // Unregistered only after the unlink, so the file stays registered for as long as it may
    // exist.
    UnregisterWorkFile(m_slot);
    m_slot = -1;
    m_workPath.clear();
}

// An exhausted quota counts as a full disk too.
OutputResult OutputFile::failure(OutputResult::Code code, int error) const
{
    if (code == OutputResult::WriteFailed && (error == ENOSPC || error == EDQUOT))
        code = OutputResult::DiskFull;
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    return { code, error, reason, QStringLiteral("Cannot write \"%1\": %2").arg(m_path, reason) };
}

QString OutputReasonIn(const OutputResult &result, LanguageBlock language)
{
    if (result.code != OutputResult::NotRegularFile)
        return result.reason;
    switch (result.fileType) {
    case S_IFDIR:
        return AddedTextIn(language, AddedText::TargetIsFolder);
    case S_IFCHR:
        return AddedTextIn(language, AddedText::TargetIsCharacterDevice);
    case S_IFBLK:
        return AddedTextIn(language, AddedText::TargetIsBlockDevice);
    case S_IFIFO:
        return AddedTextIn(language, AddedText::TargetIsPipe);
    case S_IFSOCK:
        return AddedTextIn(language, AddedText::TargetIsSocket);
    default:
        return AddedTextIn(language, AddedText::TargetIsNotRegular);
    }
}

/*
 * Brings about disk faults with Linux system calls and supplies the small file helpers that tests
 * use to prepare and compare data. A test program first tries EnterPrivateMounts() and hands the
 * result to FullDisk, which then either mounts a small tmpfs or falls back to a file size limit.
 * Files go into the folder after construction and before fill(); from then on writes fail, and
 * reason() gives the matching system text. Destruction undoes whichever of the two means was used.
 */
#include "faultsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace FaultSupport {

namespace {

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

bool EnterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // Without this, mounts below would still travel back to the shared table.
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountSmallDisk(const QString &folder, qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    return ::mount("tmpfs", Native(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

bool MountReadOnly(const QString &folder)
{
    const QByteArray path = Native(folder);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // A bind mount does not take the read-only flag in the call that creates it, so a second call
    // remounts it. If that fails, the bind is removed again and the folder is as before.
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
        return true;
    ::umount(path.constData());
    return false;
}

bool Unmount(const QString &folder)
{
    // A detached unmount succeeds even while a file below the folder is still open.
    return ::umount2(Native(folder).constData(), MNT_DETACH) == 0;
}

bool FillDisk(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    // Unbuffered, so that the result of write() is the system's answer and not that of a buffer
    // which still has room.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) { }
    // The last partial page may still take a few bytes; take those too.
    while (filler.write("f", 1) == 1) { }
    return true;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    // The default action of SIGXFSZ ends the process. With the signal ignored, an oversized write
    // returns EFBIG instead.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Lowering just the soft limit lets the destructor raise it again without privilege.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_oldHandler);
}

FullDisk::FullDisk(const QString &folder, bool mayMount)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    m_mounted = mayMount && MountSmallDisk(folder, 1024 * 1024);
}

FullDisk::~FullDisk()
{
    m_limit.reset();
    if (m_mounted)
        Unmount(m_folder);
}

bool FullDisk::fill()
{
    if (m_mounted)
        return FillDisk(m_folder);
    // Files longer than 16 bytes keep their contents; the limit applies to writes that reach past
    // that offset.
    m_limit = std::make_unique<FileSizeLimit>(16);
    return true;
}

QString FullDisk::reason() const
{
    return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG));
}

QString FullDisk::method() const
{
    return m_mounted ? QStringLiteral("a full tmpfs") : QStringLiteral("a file size limit");
}

QByteArray NoiseBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty one both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool MakeUnreadableFile(const QString &path)
{
    return ::symlink("/proc/self/mem", Native(path).constData()) == 0;
}

QStringList EntriesOf(const QString &folder)
{
    // Hidden and system entries are included so that leftover temporary files and dangling links
    // show up in comparisons.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace FaultSupport

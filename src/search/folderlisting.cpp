#include "search/folderlisting.h"

#include "core/asciitext.h"
#include "search/wildcard.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// On the stack: a buffer taken from the heap for every folder costs fresh pages each time.
constexpr size_t kDirentBufferSize = 32 * 1024;

unsigned char TypeFromMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return DT_DIR;
    if (S_ISREG(mode))
        return DT_REG;
    return S_ISLNK(mode) ? DT_LNK : DT_UNKNOWN;
}

// Not in the kernel's public header.
constexpr unsigned long kMqueueMagic = 0x19800202;
constexpr unsigned long kConfigfsMagic = 0x62656570;
constexpr unsigned long kFusectlMagic = 0x65735543;

// The kernel's own file systems, which hold no recordings and some of which never end.
bool IsVirtualFileSystem(int fd)
{
    static constexpr unsigned long kVirtual[] = { PROC_SUPER_MAGIC, SYSFS_MAGIC, TMPFS_MAGIC,
        DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, SECURITYFS_MAGIC,
        DEBUGFS_MAGIC, TRACEFS_MAGIC, PSTOREFS_MAGIC, BPF_FS_MAGIC, kMqueueMagic, HUGETLBFS_MAGIC,
        kConfigfsMagic, kFusectlMagic, AUTOFS_SUPER_MAGIC, BINFMTFS_MAGIC, SQUASHFS_MAGIC,
        NSFS_MAGIC, RAMFS_MAGIC, EFIVARFS_MAGIC };
    struct statfs info { };
    if (::fstatfs(fd, &info) != 0)
        return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(std::begin(kVirtual), std::end(kVirtual), type) != std::end(kVirtual);
}

bool IsDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Writes name with a-z made capital, eight bytes at a time; false when a byte is not ASCII.
bool WriteAsciiCapitals(const char *name, qsizetype length, char *out)
{
    using namespace ByteWord;
    quint64 seen = 0;
    qsizetype at = 0;
    for (; at + 8 <= length; at += 8) {
        const quint64 word = Load(name + at);
        seen |= word;
        qToLittleEndian(word ^ (BytesBetween(word, 'a', 'z') >> 2), out + at); // 0x80 >> 2 = 0x20
    }
    for (; at < length; ++at) {
        const char c = name[at];
        seen |= uchar(c);
        out[at] = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
    }
    return (seen & kHighBits) == 0;
}

int CompareBytes(const char *a, quint32 aLength, const char *b, quint32 bLength)
{
    const int common = std::memcmp(a, b, std::min(aLength, bLength));
    if (common != 0)
        return common;
    return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

} // namespace

FolderListing::~FolderListing()
{
    close();
}

void FolderListing::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void FolderListing::clearLists()
{
    close();
    m_names.clear();
    m_keys.clear();
    m_folders.clear();
    m_files.clear();
}

bool FolderListing::read(const QByteArray &folder, const Options &options)
{
    return open(AT_FDCWD, folder.constData(), 0) && readEntries(options);
}

bool FolderListing::readAt(int parentFd, const char *name, const Options &options)
{
    if (!open(parentFd, name, O_NOFOLLOW))
        return false;
    struct stat parent { };
    if (::fstat(parentFd, &parent) != 0)
        return fail(errno);
    // Only the root of a mount has another device than its parent.
    if (parent.st_dev != m_device && IsVirtualFileSystem(m_fd)) {
        close();
        m_status = Status::VirtualFileSystem;
        return false;
    }
    return readEntries(options);
}

bool FolderListing::open(int parentFd, const char *name, int flags)
{
    clearLists();
    m_status = Status::Listed;
    m_error = 0;
    m_fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return fail(errno);
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return true;
}

// Gone and refused folders are empty to a walk; any other failure must be told, not hidden.
bool FolderListing::fail(int error)
{
    clearLists();
    m_error = error;
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        m_status = Status::Gone; // removed, or replaced by a file or a link since it was listed
    else if (error == EACCES || error == EPERM)
        m_status = Status::NotPermitted;
    else
        m_status = Status::Failed;
    return false;
}

bool FolderListing::readEntries(const Options &options)
{
    alignas(struct dirent64) char buffer[kDirentBufferSize];
    for (;;) {
        const ssize_t got = ::getdents64(m_fd, buffer, sizeof buffer);
        if (got < 0)
            return fail(errno);
        if (got == 0)
            break;
        // The names and their keys take less room than the records that carry them.
        m_names.reserve(m_names.size() + got);
        m_keys.reserve(m_keys.size() + got);
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + at);
            at += entry->d_reclen;
            const Kind kind = classify(entry->d_name, entry->d_type, options);
            if (kind != Kind::Skip) {
                keep(kind == Kind::Folder ? m_folders : m_files, entry->d_name,
                    qsizetype(std::strlen(entry->d_name)));
            }
        }
    }
    sortByName(m_folders);
    sortByName(m_files);
    return true;
}

FolderListing::Kind FolderListing::classify(
    const char *name, unsigned char type, const Options &options) const
{
    if (IsDotOrDotDot(name))
        return Kind::Skip;
    struct stat info { };
    const bool needStat = type == DT_UNKNOWN || (type == DT_DIR && options.stayOnDevice);
    if (needStat) {
        if (::fstatat(m_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Skip; // gone since the listing read it
        type = TypeFromMode(info.st_mode);
    }
    if (type == DT_DIR) {
        // A leading dot hides a folder; another volume gets its own turn as a drive root.
        if (name[0] == '.' || (options.stayOnDevice && info.st_dev != options.device))
            return Kind::Skip;
        return Kind::Folder;
    }
    // Only files and links to them are files here; pipes, sockets and devices are not.
    if ((type != DT_REG && type != DT_LNK) || !options.filePattern)
        return Kind::Skip;
    return options.filePattern->matchesRawName(name, qsizetype(std::strlen(name))) ? Kind::File
                                                                                   : Kind::Skip;
}

void FolderListing::keep(std::vector<Entry> &list, const char *name, qsizetype length)
{
    Entry entry;
    entry.offset = quint32(m_names.size());
    entry.length = quint32(length);
    m_names.append(name, length + 1); // with its NUL, for the calls that take a C string
    entry.keyOffset = quint32(m_keys.size());
    // An ASCII name is its own key once its small letters are made capital.
    m_keys.resize(entry.keyOffset + length);
    if (!WriteAsciiCapitals(name, length, m_keys.data() + entry.keyOffset)) {
        m_keys.resize(entry.keyOffset);
        m_keys.append(QFile::decodeName(QByteArray(name, length)).toUpper().toUtf8());
    }
    entry.keyLength = quint32(m_keys.size() - entry.keyOffset);
    list.push_back(entry);
}

void FolderListing::sortByName(std::vector<Entry> &list) const
{
    const char *names = m_names.constData();
    const char *keys = m_keys.constData();
    std::sort(list.begin(), list.end(), [names, keys](const Entry &a, const Entry &b) {
        const int byKey
            = CompareBytes(keys + a.keyOffset, a.keyLength, keys + b.keyOffset, b.keyLength);
        if (byKey != 0)
            return byKey < 0;
        return CompareBytes(names + a.offset, a.length, names + b.offset, b.length) < 0;
    });
}

QByteArray FolderListing::name(const Entry &entry) const
{
    return QByteArray(m_names.constData() + entry.offset, entry.length);
}

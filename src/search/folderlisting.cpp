#include "search/folderlisting.h"

#include "search/wildcard.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kDirentBufferSize = 64 * 1024;

bool IsAscii(const char *text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

unsigned char TypeFromMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return DT_DIR;
    if (S_ISREG(mode))
        return DT_REG;
    return S_ISLNK(mode) ? DT_LNK : DT_UNKNOWN;
}

bool IsDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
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

bool FolderListing::read(const QByteArray &folder, const Options &options)
{
    close();
    m_names.clear();
    m_keys.clear();
    m_folders.clear();
    m_files.clear();
    m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        close();
        return false;
    }
    m_device = info.st_dev;
    std::vector<char> buffer(kDirentBufferSize);
    for (;;) {
        const ssize_t got = ::getdents64(m_fd, buffer.data(), buffer.size());
        if (got <= 0)
            break; // an error part-way keeps what was read, as a listing that ended there
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer.data() + at);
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
    if (IsAscii(name, length)) {
        m_keys.append(name, length);
        for (qsizetype i = entry.keyOffset; i < m_keys.size(); ++i) {
            char &c = m_keys[i];
            if (c >= 'a' && c <= 'z')
                c = char(c - ('a' - 'A'));
        }
    } else {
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

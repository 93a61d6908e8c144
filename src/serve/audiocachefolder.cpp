/*
 * Keeps a folder of cached WAV files within a bound on bytes. The caller opens the folder once and
 * passes its descriptor to the eviction, which lists, checks and removes entries relative to that
 * descriptor and not by path. A file counts as an entry only if its name has the exact form built
 * here, and the listing further wants a regular file of the effective user. The time of change
 * stands in for the time of last use, so no separate index of uses is kept.
 */
#include "serve/audiocachefolder.h"

#include "core/pathtext.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

const char kEntryPrefix[] = "audio-";
const char kEntrySuffix[] = ".wav";
constexpr size_t kKeyDigits = 32;

struct Entry {
    QByteArray name;
    qint64 bytes = 0;
    qint64 usedNs = 0; // its time of change: set at each use
};

std::vector<Entry> ListEntries(int folder)
{
    std::vector<Entry> entries;
    // Opening "." anew gives the listing its own descriptor and read position. closedir() closes
    // that one, and the caller's folder stays open.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        // fdopendir() takes over the descriptor only when it succeeds. A folder that cannot be
        // listed counts as empty, so nothing is evicted from it.
        if (fd >= 0)
            ::close(fd);
        return entries;
    }
    while (const dirent *found = ::readdir(dir)) {
        struct stat info { };
        if (!IsAudioCacheEntryName(found->d_name)
            || ::fstatat(folder, found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        entries.push_back({ QByteArray(found->d_name), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec });
    }
    ::closedir(dir);
    return entries;
}

QString FolderRefusal(const QString &path, const char *why)
{
    return QStringLiteral("the audio cache '%1' %2").arg(path, QLatin1String(why));
}

} // namespace

QByteArray AudioCacheEntryName(const QByteArray &key)
{
    return kEntryPrefix + key + kEntrySuffix;
}

bool IsAudioCacheEntryName(const char *name)
{
    const size_t prefix = sizeof kEntryPrefix - 1;
    const size_t suffix = sizeof kEntrySuffix - 1;
    // The length test comes first because it keeps the later offsets inside the string: 6 + 32 + 4
    // = 42 characters.
    if (std::strlen(name) != prefix + kKeyDigits + suffix
        || std::strncmp(name, kEntryPrefix, prefix) != 0
        || std::strcmp(name + prefix + kKeyDigits, kEntrySuffix) != 0)
        return false;
    return std::all_of(name + prefix, name + prefix + kKeyDigits,
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

int OpenAudioCacheFolder(const QString &path, QString *error)
{
    const QByteArray raw = PathText::ToBytes(path);
    // Only a missing parent leads to a second try. A folder that already exists also fails here,
    // and the checks on the opened descriptor decide about it.
    if (::mkdir(raw.constData(), 0700) != 0 && errno == ENOENT) {
        QDir().mkpath(QDir::cleanPath(path + QStringLiteral("/..")));
        ::mkdir(raw.constData(), 0700);
    }
    const int folder = ::open(raw.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info { };
    // Owner and mode are read from the descriptor that is returned, so they describe that very
    // folder even if the path is changed meanwhile.
    if (folder < 0 || ::fstat(folder, &info) != 0) {
        *error = FolderRefusal(path, "cannot be made or opened");
    } else if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *error = FolderRefusal(path, "must be a folder of this user that no one else may write");
    } else {
        return folder;
    }
    if (folder >= 0)
        ::close(folder);
    return -1;
}

void EvictAudioCacheEntries(int folder, qint64 mostBytes)
{
    std::vector<Entry> entries = ListEntries(folder);
    qint64 total = 0;
    for (const Entry &entry : entries)
        total += entry.bytes;
    std::sort(entries.begin(), entries.end(),
        [](const Entry &a, const Entry &b) { return a.usedNs < b.usedNs; });
    // Goes from the oldest on: with 40, 30 and 50 bytes and a bound of 60, the total falls from
    // 120 to 80 to 50, and the newest file stays. A file already gone counts as freed; one that
    // cannot be removed stays in the total, so newer ones may go instead.
    for (const Entry &entry : entries) {
        if (total <= mostBytes)
            break;
        // An answer still reading a removed file reads on through its descriptor.
        if (::unlinkat(folder, entry.name.constData(), 0) == 0 || errno == ENOENT)
            total -= entry.bytes;
    }
}

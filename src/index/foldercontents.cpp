#include "index/foldercontents.h"

#include "core/asciitext.h"
#include "search/folderlisting.h"
#include "search/listedfiles.h"
#include "search/recordname.h"
#include "search/wildcard.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Twice the coarsest time stamp of the file systems an archive lies on (FAT's two seconds).
constexpr qint64 kRacyMarginNs = 4'000'000'000;

qint64 Nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

int OpenFolderPath(const QByteArray &folder)
{
    constexpr qsizetype kPiece = PATH_MAX / 2;
    int fd = AT_FDCWD;
    qsizetype start = 0;
    while (folder.size() - start >= PATH_MAX) {
        const qsizetype cut = folder.lastIndexOf('/', start + kPiece);
        const int next = cut <= start ? -1
                                      : ::openat(fd, folder.mid(start, cut - start + 1).constData(),
                                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = cut <= start ? ENAMETOOLONG : errno;
        if (fd != AT_FDCWD)
            ::close(fd);
        if (next < 0) {
            errno = error;
            return -1;
        }
        fd = next;
        start = cut + 1;
    }
    const int opened = ::openat(fd, folder.constData() + start, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    if (fd != AT_FDCWD)
        ::close(fd);
    errno = error;
    return opened;
}

bool FolderStamp::read(const QByteArray &folder, FolderStamp *stamp)
{
    struct stat info;
    bool examined = false;
    // A path the system takes at once is examined in one call, as a refresh does for every
    // folder; a longer one is opened a piece at a time.
    if (folder.size() < PATH_MAX) {
        examined = ::stat(folder.constData(), &info) == 0;
    } else {
        const int fd = OpenFolderPath(folder);
        examined = fd >= 0 && ::fstat(fd, &info) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (!examined || !S_ISDIR(info.st_mode)) {
        *stamp = FolderStamp();
        return false;
    }
    stamp->device = qint64(info.st_dev);
    stamp->inode = qint64(info.st_ino);
    stamp->mtimeNs = Nanoseconds(info.st_mtim);
    stamp->ctimeNs = Nanoseconds(info.st_ctim);
    return true;
}

void FolderStamp::distrustIfRecent(qint64 listedAtNs)
{
    if (mtimeNs >= listedAtNs - kRacyMarginNs || ctimeNs >= listedAtNs - kRacyMarginNs)
        mtimeNs = -1;
}

namespace {

// Lists a folder as the walk does: the root by its path, any other folder through its parent,
// so that a virtual file system mounted below the root is not entered.
bool ListFolder(const QByteArray &folder, bool isRoot, FolderListing &listing)
{
    static const WildcardPattern everyName(QStringLiteral("*.*"));
    const FolderListing::Options options { &everyName, false, 0 };
    if (isRoot)
        return listing.read(folder, options);
    const qsizetype cut = folder.lastIndexOf('/', folder.size() - 2);
    const QByteArray parent = folder.left(cut + 1);
    const QByteArray name = folder.mid(cut + 1, folder.size() - cut - 2);
    const int parentFd = OpenFolderPath(parent);
    if (parentFd < 0)
        return false;
    const bool listed = listing.readAt(parentFd, name.constData(), options);
    ::close(parentFd);
    return listed;
}

} // namespace

bool KeptSize(int dirFd, const char *name, struct stat *info, qint64 *size)
{
    int error = 0;
    switch (ReadFileSize(dirFd, name, info, size, &error)) {
    case FolderFiles::SizeRead::Read:
        return true;
    case FolderFiles::SizeRead::Skipped:
        return false;
    case FolderFiles::SizeRead::Failed:
        break;
    }
    // A file gone since the listing is not there to be listed.
    if (error == ENOENT)
        return false;
    *size = -qint64(error);
    return true;
}

FolderContents ListFolderContents(const QByteArray &folder, bool isRoot)
{
    FolderContents contents;
    contents.files = std::make_unique<FolderListing>();
    if (!ListFolder(folder, isRoot, *contents.files)) {
        // A folder gone or of the kernel's own is empty to the walk too; a failed or refused
        // listing is kept, so that a search tells it as the walk does.
        const FolderListing::Status status = contents.files->status();
        if (status == FolderListing::Status::Failed
            || status == FolderListing::Status::NotPermitted)
            contents.listError = contents.files->error();
        contents.files.reset();
        return contents;
    }
    contents.listed = true;
    for (int i = 0; i < contents.files->folderCount(); ++i)
        contents.folderNames.push_back(contents.files->folderName(i));
    return contents;
}

FolderRecordings ReadRecordings(const FolderListing &files, qint64 growSinceNs, qint64 *newestNs)
{
    FolderRecordings recordings;
    for (int i = 0; i < files.fileCount(); ++i) {
        const char *name = files.fileNameData(i);
        const QByteArrayView nameBytes(name, files.fileNameLength(i));
        if (IsAscii(nameBytes) ? !IsAsciiRecordingName(nameBytes)
                               : !IsRecordingName(QFile::decodeName(nameBytes.toByteArray())))
            continue;
        struct stat info;
        qint64 size = 0;
        // Links count as the walk counts them, by what they lead to.
        if (!KeptSize(files.descriptor(), name, &info, &size))
            continue;
        if (size >= 0) {
            *newestNs
                = std::max({ *newestNs, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim) });
        }
        recordings.add(
            nameBytes, size, size < 0 || MayGrow(Nanoseconds(info.st_mtim), growSinceNs));
    }
    return recordings;
}

#include "search/listedfiles.h"

#include "search/folderlisting.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

ListedFiles::ListedFiles(std::unique_ptr<FolderListing> listing)
    : m_listing(std::move(listing))
{
}

ListedFiles::~ListedFiles() = default;

int ListedFiles::count() const
{
    return m_listing->fileCount();
}

QByteArrayView ListedFiles::name(int index) const
{
    return QByteArrayView(m_listing->fileNameData(index), m_listing->fileNameLength(index));
}

FolderFiles::SizeRead ListedFiles::size(int index, qint64 *size, int *error) const
{
    struct stat info;
    return ReadFileSize(
        m_listing->descriptor(), m_listing->fileNameData(index), &info, size, error);
}

FolderFiles::SizeRead ReadFileSize(
    int folderFd, const char *name, struct stat *info, qint64 *size, int *error)
{
    if (::fstatat(folderFd, name, info, 0) != 0) {
        *error = errno;
        // A link to nothing or to itself is skipped like a pipe; the folder's scan goes on.
        struct stat link;
        if ((*error == ENOENT || *error == ELOOP)
            && ::fstatat(folderFd, name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode))
            return FolderFiles::SizeRead::Skipped;
        return FolderFiles::SizeRead::Failed;
    }
    // A link may lead to a folder or a pipe, which are not recordings.
    if (!S_ISREG(info->st_mode))
        return FolderFiles::SizeRead::Skipped;
    *size = qint64(info->st_size);
    return FolderFiles::SizeRead::Read;
}

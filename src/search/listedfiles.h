#pragma once

#include "search/folderfiles.h"

#include <memory>

class FolderListing;
struct stat;

/// The size of the file name in the folder open as folderFd, counted as a scan counts files: a
/// link by what it leads to; a link to nothing or to itself, and anything but a regular file,
/// Skipped; Failed with the system's error number. *info holds what stat(2) gave when it
/// answered.
FolderFiles::SizeRead ReadFileSize(
    int folderFd, const char *name, struct stat *info, qint64 *size, int *error);

/// The files of a folder listing, each size read from the file system when the scan asks for
/// it, without following the path from the root; the listing's descriptor stays open till then.
class ListedFiles : public FolderFiles {
public:
    explicit ListedFiles(std::unique_ptr<FolderListing> listing);
    ~ListedFiles() override;

    int count() const override;
    QByteArrayView name(int index) const override;
    SizeRead size(int index, qint64 *size, int *error) const override;

private:
    std::unique_ptr<FolderListing> m_listing;
};

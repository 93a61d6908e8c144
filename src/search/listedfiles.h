#pragma once

#include "search/folderfiles.h"

#include <memory>

class FolderListing;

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

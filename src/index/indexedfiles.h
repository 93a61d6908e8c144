#pragma once

#include "search/folderfiles.h"
#include "search/wildcard.h"

#include <vector>

/// The recordings of one folder as the archive index holds them, for a scan: only those of the
/// chosen pattern, as a folder listing keeps only those, in listing order, with the sizes stored
/// when the index was refreshed.
class IndexedFiles : public FolderFiles {
public:
    explicit IndexedFiles(const WildcardPattern &filePattern);

    /// Keeps a recording of the pattern; a negative size is the negated error number of a size
    /// that could not be read.
    void add(qint64 id, QByteArrayView name, qint64 size);
    /// Puts the recordings in listing order, which is that of their ids.
    void sortByListingOrder();

    int count() const override { return int(m_files.size()); }
    QByteArrayView name(int index) const override;
    SizeRead size(int index, qint64 *size, int *error) const override;

private:
    struct File {
        qint64 id;
        qint64 size;
        qsizetype nameStart; // in m_names
        qsizetype nameLength;
    };

    WildcardPattern m_pattern;
    std::vector<File> m_files;
    QByteArray m_names;
};

#pragma once

#include "search/recordrow.h"

#include <QByteArray>
#include <QByteArrayView>

/// The files of one folder that a scan turns into rows, in listing order and of the chosen
/// pattern: those a walk lists, their sizes read at that moment, or those the archive index
/// holds, with the sizes it stored.
class FolderFiles {
public:
    enum class SizeRead { Read, Skipped, Failed };

    virtual ~FolderFiles() = default;

    virtual int count() const = 0;
    virtual QByteArrayView name(int index) const = 0;
    /// The file's size in *size; Skipped for what is no recording file (a link to nothing, a
    /// pipe), Failed with the system's error number in *error.
    virtual SizeRead size(int index, qint64 *size, int *error) const = 0;
};

/// The bytes of the rows if every file were found, so that a folder's rows take one block.
inline qsizetype RowBytesAtMost(const QByteArray &folder, const FolderFiles &files)
{
    qsizetype bytes = 0;
    for (int i = 0; i < files.count(); ++i)
        bytes += RecordRow::EncodedSize(folder.size() + files.name(i).size());
    return bytes;
}

#include "search/filescanner.h"

#include "search/folderlisting.h"
#include "search/recordname.h"
#include "search/searchwalksink.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

FileScanner::FileScanner(const SearchCriteria &criteria)
    : m_criteria(criteria)
{
}

void FileScanner::scan(const QByteArray &folder, const FolderListing &listing, SearchWalkSink &sink)
{
    const QString folderText = QFile::decodeName(folder);
    for (int i = 0; i < listing.fileCount(); ++i) {
        if (!sink.continueScan() || !scanFile(folder, folderText, listing, i, sink))
            return;
    }
}

// False when the file ends its folder's scan with an error.
bool FileScanner::scanFile(const QByteArray &folder, const QString &folderText,
    const FolderListing &listing, int index, SearchWalkSink &sink)
{
    const char *name = listing.fileNameData(index);
    const int nameLength = listing.fileNameLength(index);
    const QString nameText = QFile::decodeName(QByteArray::fromRawData(name, nameLength));
    if (!IsRecordingName(nameText))
        return true;
    struct stat info;
    if (::fstatat(listing.descriptor(), name, &info, 0) != 0) {
        const int error = errno;
        // A link to nothing or to itself is skipped like a pipe; the folder's scan goes on.
        struct stat link;
        if ((error == ENOENT || error == ELOOP)
            && ::fstatat(listing.descriptor(), name, &link, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(link.st_mode))
            return true;
        sink.scanFailed(SizeFailureText(folderText + nameText, error));
        return false;
    }
    // A link may lead to a folder or a pipe, which are not recordings.
    if (!S_ISREG(info.st_mode))
        return true;
    QString message;
    if (FillCallRecord(m_record, folderText, nameText, qint64(info.st_size), &message)
        != CallRecordResult::Ok) {
        sink.scanFailed(message);
        return false;
    }
    if (CriteriaMatch(m_criteria, m_record))
        sink.recordFound(m_record, folder + QByteArray(name, nameLength));
    return true;
}

QString SizeFailureText(const QString &pathText, int error)
{
    return QStringLiteral("Cannot read the size of %1: %2").arg(pathText, qt_error_string(error));
}

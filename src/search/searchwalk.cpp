#include "search/searchwalk.h"

#include "search/callrecord.h"
#include "search/folderlisting.h"
#include "search/recordname.h"
#include "search/searchwalksink.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <vector>

SearchWalk::SearchWalk(const SearchCriteria &criteria, const QString &filePattern,
                       SearchWalkSink &sink)
    : m_criteria(criteria), m_pattern(filePattern), m_sink(sink)
{
}

void SearchWalk::walk(QByteArray folder)
{
    if (!folder.endsWith('/'))
        folder.append('/');
    struct stat info {};
    const dev_t device = ::stat(folder.constData(), &info) == 0 ? info.st_dev : 0;
    searchFolder(folder, device);
}

void SearchWalk::searchFolder(const QByteArray &folder, dev_t device)
{
    if (!m_sink.folderStarted(folder))
        return;
    std::vector<QByteArray> subFolders;
    {
        FolderListing listing;
        const FolderListing::Options options { &m_pattern, m_stayOnDevice, device };
        const bool refused = m_listingFails && m_listingFails(folder);
        if (refused || !listing.read(folder, options))
            return; // a folder that cannot be listed is empty
        subFolders.reserve(size_t(listing.folderCount()));
        for (int i = 0; i < listing.folderCount(); ++i)
            subFolders.push_back(listing.folderName(i));
        searchFiles(folder, listing);
    } // the listing is closed before any folder below is visited
    for (const QByteArray &name : subFolders)
        searchFolder(folder + name + '/', device);
}

void SearchWalk::searchFiles(const QByteArray &folder, const FolderListing &listing)
{
    const QString folderText = QFile::decodeName(folder);
    for (int i = 0; i < listing.fileCount(); ++i) {
        if (!m_sink.continueScan() || !scanFile(folder, folderText, listing, i))
            return;
    }
}

// False when the file ends its folder's scan with an error.
bool SearchWalk::scanFile(const QByteArray &folder, const QString &folderText,
                          const FolderListing &listing, int index)
{
    const char *name = listing.fileNameData(index);
    const int nameLength = listing.fileNameLength(index);
    const QString nameText = QFile::decodeName(QByteArray::fromRawData(name, nameLength));
    if (!IsRecordingName(nameText))
        return true;
    struct stat info;
    if (::fstatat(listing.descriptor(), name, &info, 0) != 0) {
        const int error = errno;
        m_sink.scanFailed(QStringLiteral("Cannot read the size of %1: %2")
                                  .arg(folderText + nameText, qt_error_string(error)));
        return false;
    }
    // A link may lead to a folder or a pipe, which are not recordings.
    if (!S_ISREG(info.st_mode))
        return true;
    QString message;
    if (FillCallRecord(m_record, folderText, nameText, qint64(info.st_size), &message)
        != CallRecordResult::Ok) {
        m_sink.scanFailed(message);
        return false;
    }
    if (CriteriaMatch(m_criteria, m_record))
        m_sink.recordFound(m_record, folder + QByteArray(name, nameLength));
    return true;
}

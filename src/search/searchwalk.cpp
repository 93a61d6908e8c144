#include "search/searchwalk.h"

#include "search/folderlisting.h"
#include "search/searchwalksink.h"

#include <sys/stat.h>

#include <vector>

SearchWalk::SearchWalk(
    const SearchCriteria &criteria, const QString &filePattern, SearchWalkSink &sink)
    : m_criteria(criteria)
    , m_pattern(filePattern)
    , m_sink(sink)
    , m_scanner(m_criteria)
{
}

SearchWalk::~SearchWalk() = default;

void SearchWalk::walk(QByteArray folder)
{
    if (!folder.endsWith('/'))
        folder.append('/');
    struct stat info { };
    const dev_t device = ::stat(folder.constData(), &info) == 0 ? info.st_dev : 0;
    searchFolder(folder, device);
}

void SearchWalk::searchFolder(const QByteArray &folder, dev_t device)
{
    if (!m_sink.folderStarted(folder))
        return;
    auto listing = std::make_unique<FolderListing>();
    const FolderListing::Options options { &m_pattern, m_stayOnDevice, device };
    const bool refused = m_listingFails && m_listingFails(folder);
    if (refused || !listing->read(folder, options))
        return; // a folder that cannot be listed is empty
    std::vector<QByteArray> subFolders;
    subFolders.reserve(size_t(listing->folderCount()));
    for (int i = 0; i < listing->folderCount(); ++i)
        subFolders.push_back(listing->folderName(i));
    if (m_handoff)
        m_handoff(folder, std::move(listing));
    else
        m_scanner.scan(folder, *listing, m_sink);
    listing.reset(); // closed before any folder below is visited
    for (const QByteArray &name : subFolders)
        searchFolder(folder + name + '/', device);
}

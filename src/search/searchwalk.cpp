#include "search/searchwalk.h"

#include "core/addedtexts.h"
#include "search/folderlisting.h"
#include "search/listedfiles.h"
#include "search/searchwalksink.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

int CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

// A folder whose sub-folders are being visited: its identity, to find it again through "..".
struct SearchWalk::Frame {
    QByteArray folder;
    std::vector<QByteArray> subFolders;
    size_t next = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

SearchWalk::SearchWalk(const SearchCriteria &criteria, const QString &filePattern,
    LanguageBlock language, SearchWalkSink &sink)
    : m_criteria(criteria)
    , m_pattern(filePattern)
    , m_language(language)
    , m_sink(sink)
    , m_scanner(m_criteria, language)
{
}

SearchWalk::~SearchWalk() = default;

void SearchWalk::walk(QByteArray folder)
{
    if (!folder.endsWith('/'))
        folder.append('/');
    struct stat info { };
    const dev_t device = ::stat(folder.constData(), &info) == 0 ? info.st_dev : 0;
    std::vector<Frame> stack;
    int fd = visit(AT_FDCWD, folder, folder, device, stack); // of the folder on top of the stack
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == top.subFolders.size() || fd < 0) {
            stack.pop_back();
            fd = stack.empty() ? CloseDescriptor(fd) : reopenParent(fd, stack.back());
            continue;
        }
        const QByteArray name = top.subFolders[top.next++];
        const int childFd = visit(fd, name, top.folder + name + '/', device, stack);
        if (childFd >= 0) {
            ::close(fd); // the walk holds one descriptor, whatever the depth
            fd = childFd;
        }
    }
}

// Lists one folder and hands its files on; when its sub-folders are pushed for a visit, returns
// a descriptor of it for the walk to hold, else -1.
int SearchWalk::visit(int parentFd, const QByteArray &name, const QByteArray &folder, dev_t device,
    std::vector<Frame> &stack)
{
    if (!m_sink.folderStarted(folder))
        return -1;
    if (m_listingFails && m_listingFails(folder)) {
        m_sink.folderRefused(ListingFailureText(folder, EACCES, m_language));
        return -1; // refused, as an unreadable folder is
    }
    auto listing = std::make_unique<FolderListing>();
    const FolderListing::Options options { &m_pattern, m_stayOnDevice, device };
    const bool listed = parentFd == AT_FDCWD ? listing->read(folder, options)
                                             : listing->readAt(parentFd, name.constData(), options);
    if (!listed) {
        if (listing->status() == FolderListing::Status::Failed)
            reportFailure(folder, listing->error());
        else if (listing->status() == FolderListing::Status::NotPermitted)
            m_sink.folderRefused(ListingFailureText(folder, listing->error(), m_language));
        return -1;
    }
    const int fd = ::fcntl(listing->descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        reportFailure(folder, errno);
    Frame frame { folder, {}, 0, listing->device(), listing->inode() };
    frame.subFolders.reserve(size_t(listing->folderCount()));
    for (int i = 0; i < listing->folderCount(); ++i)
        frame.subFolders.push_back(listing->folderName(i));
    if (m_handoff)
        m_handoff(folder, std::move(listing));
    else
        m_scanner.scan(folder, ListedFiles(std::move(listing)), m_sink);
    if (fd >= 0)
        stack.push_back(std::move(frame));
    return fd;
}

// Opens the folder the walk came down from, through ".." of the folder it leaves (or by its path
// once that was lost), and checks it is still the same folder; -1, reported, when it is not.
int SearchWalk::reopenParent(int folderFd, const Frame &parent)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = folderFd >= 0 ? ::openat(folderFd, "..", flags) : -1;
    // ".." of a folder that may be listed but not entered cannot be opened; the path still can.
    if (fd < 0)
        fd = ::open(parent.folder.constData(), flags);
    int error = fd < 0 ? errno : 0;
    CloseDescriptor(folderFd);
    struct stat info { };
    if (fd >= 0
        && (::fstat(fd, &info) != 0 || info.st_dev != parent.device
            || info.st_ino != parent.inode)) {
        fd = CloseDescriptor(fd);
        error = ESTALE; // moved away while the walk was below it
    }
    if (fd < 0)
        reportFailure(parent.folder, error);
    return fd;
}

void SearchWalk::reportFailure(const QByteArray &folder, int error)
{
    m_sink.walkFailed(ListingFailureText(folder, error, m_language));
}

QString ListingFailureText(const QByteArray &folder, int error, LanguageBlock language)
{
    return AddedTextIn(language, AddedText::FolderUnlistable)
        .arg(QFile::decodeName(folder), qt_error_string(error));
}

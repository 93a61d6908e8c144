#pragma once

#include "search/filescanner.h"
#include "search/searchcriteria.h"
#include "search/wildcard.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>

class FolderListing;
class SearchWalkSink;

/// The description of a folder that could not be listed, as a walk reports it.
QString ListingFailureText(const QByteArray &folder, int error, LanguageBlock language);

/// The depth-first walk of one folder tree: every folder's own files of the chosen pattern are
/// scanned before its sub-folders, and those are visited in listing order. Symbolic links to
/// folders are not followed, folders whose name begins with a dot are not entered, nor are mounted
/// virtual file systems below the start. A folder that is gone or refused counts as empty, and a
/// refused one is told to the sink as such; any other listing failure goes to the sink. Folders are
/// opened relative to their parent's open descriptor and only one descriptor is held by the walk,
/// so neither the length of a path nor the depth of a tree is a limit. Recording names become
/// records, and the records that meet the criteria go to the sink.
class SearchWalk {
public:
    /// Takes a folder's listing of files to be scanned elsewhere, in the order of the walk.
    using FileScanHandoff
        = std::function<void(const QByteArray &folder, std::unique_ptr<FolderListing> listing)>;

    SearchWalk(const SearchCriteria &criteria, const QString &filePattern, LanguageBlock language,
        SearchWalkSink &sink);
    ~SearchWalk();

    /// Keeps the walk on the volume of the folder it starts from: another volume mounted
    /// inside is left for its own turn among the drive roots.
    void setStayOnDevice(bool stay) { m_stayOnDevice = stay; }
    /// Folders for which this returns true fail to list, as an unreadable folder does.
    void setListingFailure(std::function<bool(const QByteArray &folder)> fails)
    {
        m_listingFails = std::move(fails);
    }
    /// Hands each folder's files to handoff instead of scanning them here; the sink then hears
    /// only of folder visits.
    void setFileScanHandoff(FileScanHandoff handoff) { m_handoff = std::move(handoff); }

    /// Walks folder (raw bytes) and everything below it; "/" is appended when missing.
    void walk(QByteArray folder);

private:
    struct Frame;

    int visit(int parentFd, const QByteArray &name, const QByteArray &folder, dev_t device,
        std::vector<Frame> &stack);
    int reopenParent(int folderFd, const Frame &parent);
    void reportFailure(const QByteArray &folder, int error);

    SearchCriteria m_criteria;
    WildcardPattern m_pattern;
    const LanguageBlock m_language;
    SearchWalkSink &m_sink;
    FileScanner m_scanner;
    bool m_stayOnDevice = false;
    std::function<bool(const QByteArray &)> m_listingFails;
    FileScanHandoff m_handoff;
};

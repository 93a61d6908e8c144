#pragma once

#include "core/languageblock.h"
#include "search/foundrows.h"
#include "search/searchcriteria.h"
#include "search/searchtotals.h"

#include <QString>
#include <QStringList>

#include <functional>

class SearchJob;

/// One search without a window: where to look, which files, which records.
struct SearchRequest {
    QString path; // an existing folder, or "" to walk every drive root
    QStringList driveRoots; // walked in this order when path is empty
    QString filePattern = QStringLiteral("*.*");
    SearchCriteria criteria;
    LanguageBlock language = kEnglishBase; // of the rows' texts and the failure descriptions
};

/// What a search reports while it runs; every member may be left empty. WaitForSearch tells it
/// all on the waiting thread.
struct SearchObserver {
    /// Every interval of the wait: folders begun so far, records found so far.
    std::function<void(qint64 folders, qint32 records)> progress;
    /// A file that could not be scanned, with the description the window would show.
    std::function<void(const QString &description)> scanFailed;
    /// A folder that could not be listed for a reason other than being gone or refused.
    std::function<void(const QString &description)> walkFailed;
    /// A folder that could not be read for want of permission; the window keeps silent.
    std::function<void(const QString &description)> folderRefused;
    /// Asked every interval of the wait; true ends the search, keeping the rows found.
    std::function<bool()> stopRequested;
    /// A message for the user that is about the search, not a recording (an index not used).
    std::function<void(const QString &text)> notice;
};

/// The rows in grid order (the reverse of the order the walk, or the index in the walk's order,
/// finds them) and the totals, exactly as the query form's search leaves them in the main window.
struct SearchResult {
    FoundRows rows;
    SearchTotals totals;
    qint64 foldersWalked = 0;
    qint64 walkFailures = 0; // folders that could not be listed, so the rows may be incomplete
    qint64 scanFailures = 0; // files that could not be scanned
    qint64 foldersRefused = 0; // folders that could not be read for want of permission

    /// Whether anything the search should have looked at was left out.
    bool incomplete() const { return walkFailures + scanFailures + foldersRefused > 0; }
};

/// Waits for a started search (see StartSearch) to end, gathering its whole result: progress and
/// stopRequested are asked every intervalMs, failures and notices are told in their place among
/// the rows, all on the calling thread.
SearchResult WaitForSearch(
    SearchJob &job, const SearchObserver &observer = {}, int intervalMs = 100);

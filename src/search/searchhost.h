#pragma once

#include "search/searchjob.h"

#include <QString>

#include <memory>

class FoundRows;
class SearchRun;
struct SearchRequest;

/// What a search run drives on the main window: the record grid, the progress panel, the running
/// count, the totals and the pointer. The main window implements it; tests use a recording fake.
class SearchHost {
public:
    virtual ~SearchHost() = default;

    /// Puts a batch of found rows at the top of the grid; the run's first batch also removes the
    /// blank row the emptying left.
    virtual void addFoundRows(const FoundRows &rows, bool firstOfRun) = 0;
    /// Empties the grid to the header and one blank row and lays out its columns again.
    virtual void resetGrid() = 0;
    /// Shows or hides the progress panel.
    virtual void setProgressPanelVisible(bool visible) = 0;
    /// Clears progressFolderLine and prints this one line in it.
    virtual void setProgressFolderLine(const QString &line) = 0;
    /// Caption of currentRecordCount, the running count.
    virtual void setRunningCount(const QString &text) = 0;
    /// Texts of the record count, total duration and total size fields.
    virtual void setTotalsTexts(const QString &count, const QString &duration, const QString &size)
        = 0;
    /// The one line beside the totals that says how the last search ended ("" clears it).
    virtual void setOutcomeText(const QString &text) { Q_UNUSED(text) }
    /// The channel searches are locked to (the designated channel while its lock is on), or "".
    virtual QString lockedChannel() const { return {}; }
    /// busy: hourglass over recordGrid, commandFrame and bottomPanel; otherwise the default pointer
    /// over the window and those three.
    virtual void setSearchPointer(bool busy) = 0;
    /// The search running on this window, or null; the window's stop controls stop it and it
    /// refuses to close while there is one.
    virtual SearchRun *runningSearch() const = 0;
    /// The window takes the run that has started and owns it until the run ends (then null).
    virtual void setRunningSearch(SearchRun *run) = 0;
    /// Starts the run's search (see StartSearch): a walk, unless the window's settings say
    /// otherwise.
    virtual std::unique_ptr<SearchJob> startSearch(const SearchRequest &request) = 0;
};

#pragma once

#include "search/foundrows.h"
#include "search/searchtotals.h"

#include <QStringList>

/// Rows found together (one folder's scan), in found order, with their totals, the files that
/// could not be scanned, folders that could not be listed (so the rows may be incomplete), and
/// folders that could not be read for want of permission (which only the tool tells).
/// A source that has to start over (an index that failed while it was read) says so with
/// restart, and every row handed over before goes.
struct SearchBatch {
    FoundRows rows;
    SearchTotals totals;
    QStringList errors;
    QStringList walkErrors;
    QStringList refusedFolders;
    QStringList notices; // for the user, not about the recordings (the index was not used...)
    bool restart = false;

    bool isEmpty() const
    {
        return rows.isEmpty() && errors.isEmpty() && walkErrors.isEmpty()
            && refusedFolders.isEmpty() && notices.isEmpty() && !restart;
    }
};

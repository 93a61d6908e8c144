#pragma once

#include "search/foundrows.h"
#include "search/searchtotals.h"

#include <QStringList>

/// Rows found together (one folder's scan), in found order, with their totals, the errors that
/// ended a scan early, and folders that could not be listed (so the rows may be incomplete).
struct SearchBatch {
    FoundRows rows;
    SearchTotals totals;
    QStringList errors;
    QStringList walkErrors;
};

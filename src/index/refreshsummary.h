#pragma once

#include <QString>
#include <QtGlobal>

/// What one refresh did, for the indexer's summary line.
struct RefreshSummary {
    qint64 foldersRead = 0;
    qint64 foldersSkipped = 0; // unchanged since the last refresh, so not listed
    qint64 added = 0;
    qint64 removed = 0;
    qint64 updated = 0; // size changed
    double seconds = 0;
    QString damageReport; // non-empty when a damaged index was thrown away and built again

    QString line() const
    {
        return QStringLiteral("folders read: %1, skipped as unchanged: %2, recordings added: %3, "
                              "removed: %4, updated: %5, seconds: %6")
            .arg(foldersRead)
            .arg(foldersSkipped)
            .arg(added)
            .arg(removed)
            .arg(updated)
            .arg(seconds, 0, 'f', 2);
    }
};

#pragma once

#include "index/foldercontents.h"
#include "index/indexresult.h"
#include "index/rowbatch.h"

#include <QHash>

#include <vector>

class IndexDatabase;
struct RefreshSummary;
struct StoredFolder;

/// The recordings rows of one refresh: a listed folder's rows are replaced whole, an unchanged
/// folder only has the sizes of its recordings that may still grow read again.
class StoredRecordings {
public:
    explicit StoredRecordings(IndexDatabase &db);

    /// Loads the root's recordings that may still grow (an hour's worth).
    IndexResult loadGrowing(qint64 rootId);
    /// Replaces the rows of a folder that was listed again; counts the differences.
    IndexResult replace(const StoredFolder &folder, const std::vector<IndexedRecording> &rows,
        RefreshSummary &summary);
    /// Reads again the sizes of an unchanged folder's recordings that may still grow.
    IndexResult recheckGrowing(
        const StoredFolder &folder, qint64 growSinceNs, RefreshSummary &summary);
    /// Writes the rows still waiting in the batches.
    IndexResult flush();

private:
    struct GrowingRow {
        int position;
        QByteArray name;
        qint64 size;
    };

    IndexResult countChanges(
        qint64 folderId, const std::vector<IndexedRecording> &rows, RefreshSummary &summary);

    IndexResult forgetDials(qint64 folderId);
    IndexResult recheck(int dirFd, qint64 folderId, const GrowingRow &row, qint64 growSinceNs,
        RefreshSummary &summary);

    IndexDatabase &m_db;
    RowBatch m_insert;
    RowBatch m_dials; // SQLite only
    bool m_keepsDials = false;
    QHash<qint64, std::vector<GrowingRow>> m_growing;
};

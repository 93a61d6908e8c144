#pragma once

#include "index/foldercontents.h"
#include "index/indexresult.h"
#include "index/recordingwriter.h"

#include <QHash>

#include <memory>
#include <vector>

class IndexDatabase;
struct RefreshSummary;
struct StoredFolder;

/// The recordings rows of one refresh: a listed folder's rows are replaced whole by rows under
/// new ids, an unchanged folder only has the sizes of its recordings that may still grow read
/// again.
class StoredRecordings {
public:
    explicit StoredRecordings(IndexDatabase &db);

    /// Loads the next free id and, with growing, the root's recordings that may still grow (an
    /// hour's worth).
    IndexResult load(qint64 rootId, bool growing);
    /// Replaces the rows of a folder that was listed again, giving it its new range of ids;
    /// counts the differences.
    IndexResult replace(
        StoredFolder &folder, const FolderRecordings &rows, RefreshSummary &summary);
    /// Whether an unchanged folder holds recordings that may still grow.
    bool hasGrowing(qint64 folderId) const { return m_growing.contains(folderId); }
    /// Reads again the sizes of an unchanged folder's recordings that may still grow.
    IndexResult recheckGrowing(
        qint64 folderId, const QByteArray &path, qint64 growSinceNs, RefreshSummary &summary);
    /// Writes the rows still waiting in the batches.
    IndexResult flush() { return m_writer->flush(); }

private:
    struct GrowingRow {
        qint64 id;
        QByteArray name;
        qint64 size;
    };

    IndexResult countChanges(
        const StoredFolder &folder, const FolderRecordings &rows, RefreshSummary &summary);
    IndexResult forget(const StoredFolder &folder);
    IndexResult recheck(
        int dirFd, const GrowingRow &row, qint64 growSinceNs, RefreshSummary &summary);

    IndexDatabase &m_db;
    std::unique_ptr<RecordingWriter> m_writer;
    bool m_keepsDials = false;
    qint64 m_nextId = 1;
    QHash<qint64, std::vector<GrowingRow>> m_growing;
};

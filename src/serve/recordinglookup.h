#pragma once

#include "serve/recordingid.h"
#include "serve/serviceresult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>
#include <vector>

class FolderIdMemo;
class IndexDatabase;

/// A recording of the archive index, as its id names it.
struct IndexedRecording {
    QByteArray folder; // raw absolute path, ending in "/"
    QByteArray name; // raw
    qint64 indexedSize = 0; // negative: the error number of a size that could not be read

    QByteArray path() const { return folder + name; }
};

/// The ids of the recordings at those raw paths, in their order, each distinct folder looked up
/// once in one read of the index (or taken from memo, when given, and kept there); "" for a
/// recording whose folder is in no indexed tree.
[[nodiscard]] ServiceResult RecordingIdsOf(IndexDatabase &db,
    const std::vector<QByteArrayView> &paths, QStringList *ids, FolderIdMemo *memo = nullptr);

/// The one recording the id names, or nothing when its folder is unknown or none or more than
/// one of the folder's recordings has the id's name hash.
[[nodiscard]] ServiceResult FindRecording(
    IndexDatabase &db, const RecordingId &id, std::optional<IndexedRecording> *found);

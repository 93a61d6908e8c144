#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

/// The name of a recording in the service's API: its folder's row in the archive index and a
/// hash of its raw file name, "<folder id>-<16 lowercase hex>". The recordings' own row ids are
/// given out afresh each time their folder is listed again, the folder's row is not, so the id
/// stays while the recording stays in its folder.
struct RecordingId {
    qint64 folderId = 0;
    QByteArray nameHash; // 16 lowercase hex digits

    QString text() const;
};

/// The 16 hex digits that name a file of that raw name within its folder.
QByteArray RecordingNameHash(QByteArrayView name);

/// The id of the file of that raw name in the folder of that row.
RecordingId MakeRecordingId(qint64 folderId, QByteArrayView name);

/// The id a text names in its one written form (no sign, no leading zero, lowercase hex), or
/// nothing for any other text.
std::optional<RecordingId> ParseRecordingId(QStringView text);

#pragma once

#include "index/postgresqlhandle.h"
#include "index/recordingwriter.h"

#include <QByteArray>

/// Writes recordings to a PostgreSQL server with COPY on the connection Qt SQL opened: one
/// stream of rows instead of a statement per batch, and no per-value binding in Qt. Rows are
/// held until flush or until a few megabytes wait, so no other statement runs during a COPY.
class PostgreSqlRecordingWriter : public RecordingWriter {
public:
    /// libraryFile names the libpq to open instead of the one the program was built with.
    explicit PostgreSqlRecordingWriter(IndexDatabase &db, const QByteArray &libraryFile = {});

    IndexResult add(qint64 firstId, qint64 folderId, const FolderRecordings &recordings) override;
    IndexResult flush() override;

private:
    IndexResult failure(const QString &message) const;

    IndexDatabase &m_db;
    PostgreSqlHandle m_handle;
    QByteArray m_rows; // COPY's text format, one line per row
};

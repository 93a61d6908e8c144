#include "index/recordingwriter.h"

#include "index/foldercontents.h"
#include "index/indexdatabase.h"
#include "index/rowbatch.h"
#include "index/sqliterecordingwriter.h"

namespace {

QVariant TextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

class BatchedRecordingWriter : public RecordingWriter {
public:
    explicit BatchedRecordingWriter(IndexDatabase &db)
        : m_batch(db,
            QStringLiteral("INSERT INTO recordings (id, folder_id, name, size, may_grow,"
                           " call_time, channel, user_number, extension, trunk, dial)"),
            11)
    {
    }

    IndexResult add(qint64 id, qint64 folderId, const IndexedRecording &row) override
    {
        return m_batch.add({ id, folderId, row.name, row.size, int(row.mayGrow),
            row.hasCallTime ? QVariant(row.callTime) : QVariant(QMetaType::fromType<qint64>()),
            TextOrNull(row.channel), TextOrNull(row.userNumber), TextOrNull(row.extension),
            TextOrNull(row.trunk), TextOrNull(row.dialNumber) });
    }
    IndexResult flush() override { return m_batch.flush(); }

private:
    RowBatch m_batch;
};

} // namespace

std::unique_ptr<RecordingWriter> RecordingWriter::make(IndexDatabase &db)
{
    if (db.isPostgreSql())
        return std::make_unique<BatchedRecordingWriter>(db);
    return std::make_unique<SqliteRecordingWriter>(db);
}

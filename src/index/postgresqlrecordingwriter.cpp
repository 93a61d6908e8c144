/*
 * Collects recordings as lines of COPY text in m_rows and sends them to PostgreSQL in one COPY per
 * flush. add() only formats rows until the buffer is large enough, then calls flush(), which runs
 * the whole COPY exchange and leaves the connection free for Qt SQL again. The caller must flush
 * once more after the last add(), since nothing here writes the remainder on destruction.
 */
#include "index/postgresqlrecordingwriter.h"

#include "index/folderrecordings.h"
#include "index/indexdatabase.h"
#include "index/libpqfunctions.h"

#include <QSqlError>

namespace {

// 8388608 bytes, compared after a whole folder has been added, so the buffer can grow past it.
constexpr qsizetype kFlushBytes = 8 << 20;

const char kCopyRecordings[]
    = "COPY recordings (id, folder_id, name, size, may_grow, call_time, channel, user_number,"
      " extension, trunk, dial) FROM STDIN";

// A field of COPY's text format: the separators and the escape character are escaped.
void AppendText(QByteArray &out, QByteArrayView text)
{
    if (text.isEmpty()) {
        out += "\\N"; // an empty field is kept as NULL
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Raw bytes as bytea's hex input, its backslash escaped for COPY.
void AppendBytes(QByteArray &out, QByteArrayView bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    // These are two backslashes and an x in the stream; COPY turns the pair into one, and bytea
    // then reads "\x" as the start of hex.
    out += "\\\\x";
    for (const char c : bytes) {
        // Without the cast a signed char above 0x7f would give a negative index. The byte 0xe9
        // becomes "e9".
        out += kDigits[uchar(c) >> 4];
        out += kDigits[uchar(c) & 0xf];
    }
}

} // namespace

PostgreSqlRecordingWriter::PostgreSqlRecordingWriter(
    IndexDatabase &db, const QByteArray &libraryFile)
    : m_db(db)
    , m_handle(db, libraryFile)
{
}

IndexResult PostgreSqlRecordingWriter::add(
    qint64 firstId, qint64 folderId, const FolderRecordings &recordings)
{
    for (size_t i = 0; i < recordings.size(); ++i) {
        const FolderRecordings::Row &row = recordings.row(i);
        // Fields must follow the column order of kCopyRecordings; ids count up from firstId, so
        // the third row of a folder starting at 100 gets 102.
        m_rows
            += QByteArray::number(firstId + qint64(i)) + '\t' + QByteArray::number(folderId) + '\t';
        AppendBytes(m_rows, recordings.text(row.name));
        m_rows += '\t' + QByteArray::number(row.size) + (row.mayGrow ? "\t1\t" : "\t0\t");
        // Unescaped \N is COPY's mark for NULL, here a recording without a call time.
        m_rows += row.hasCallTime ? QByteArray::number(row.callTime) : QByteArray("\\N");
        for (const FolderRecordings::Span &field : row.fields) {
            m_rows += '\t';
            AppendText(m_rows, recordings.text(field));
        }
        m_rows += '\n';
    }
    return m_rows.size() >= kFlushBytes ? flush() : IndexResult();
}

IndexResult PostgreSqlRecordingWriter::failure(const QString &message) const
{
    return m_db.failure(QStringLiteral("COPY recordings"),
        QSqlError(QString(), message, QSqlError::StatementError));
}

IndexResult PostgreSqlRecordingWriter::flush()
{
    // Nothing waiting means no round trip, so flushing twice is harmless.
    if (m_rows.isEmpty())
        return {};
    PGconn *const connection = m_handle.connection();
    if (connection == nullptr)
        return failure(m_handle.errorText());
    const LibPqFunctions &pq = m_handle.functions();
    PGresult *started = pq.PQexec(connection, kCopyRecordings);
    const bool copying = pq.PQresultStatus(started) == PGRES_COPY_IN;
    pq.PQclear(started);
    if (!copying)
        return failure(QString::fromUtf8(pq.PQerrorMessage(connection)));
    const bool sent = pq.PQputCopyData(connection, m_rows.constData(), int(m_rows.size())) == 1;
    // Dropped whether or not they were sent, so a later flush does not repeat these rows.
    m_rows.clear();
    // A message instead of null makes the server fail the COPY, so a partial stream is not stored
    // and the loop below sees the error.
    if (pq.PQputCopyEnd(connection, sent ? nullptr : "the rows could not be sent") != 1)
        return failure(QString::fromUtf8(pq.PQerrorMessage(connection)));
    bool done = true;
    // Reading until null takes the connection out of the COPY; one result of another status fails
    // the whole flush.
    while (PGresult *result = pq.PQgetResult(connection)) {
        done = done && pq.PQresultStatus(result) == PGRES_COMMAND_OK;
        pq.PQclear(result);
    }
    return done ? IndexResult() : failure(QString::fromUtf8(pq.PQerrorMessage(connection)));
}

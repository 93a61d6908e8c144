#include "index/postgresqlrecordingwriter.h"

#include "index/folderrecordings.h"
#include "index/indexdatabase.h"
#include "index/postgresqlhandle.h"

#include <QSqlError>

#include <libpq-fe.h>

namespace {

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
    out += "\\\\x";
    for (const char c : bytes) {
        out += kDigits[uchar(c) >> 4];
        out += kDigits[uchar(c) & 0xf];
    }
}

} // namespace

PostgreSqlRecordingWriter::PostgreSqlRecordingWriter(IndexDatabase &db)
    : m_db(db)
{
}

IndexResult PostgreSqlRecordingWriter::add(
    qint64 firstId, qint64 folderId, const FolderRecordings &recordings)
{
    for (size_t i = 0; i < recordings.size(); ++i) {
        const FolderRecordings::Row &row = recordings.row(i);
        m_rows
            += QByteArray::number(firstId + qint64(i)) + '\t' + QByteArray::number(folderId) + '\t';
        AppendBytes(m_rows, recordings.text(row.name));
        m_rows += '\t' + QByteArray::number(row.size) + (row.mayGrow ? "\t1\t" : "\t0\t");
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
    if (m_rows.isEmpty())
        return {};
    PGconn *const connection = PostgreSqlHandle(m_db);
    if (connection == nullptr)
        return failure(QStringLiteral("the PostgreSQL driver gave no connection handle"));
    PGresult *started = PQexec(connection, kCopyRecordings);
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!copying)
        return failure(QString::fromUtf8(PQerrorMessage(connection)));
    const bool sent = PQputCopyData(connection, m_rows.constData(), int(m_rows.size())) == 1;
    m_rows.clear();
    if (PQputCopyEnd(connection, sent ? nullptr : "the rows could not be sent") != 1)
        return failure(QString::fromUtf8(PQerrorMessage(connection)));
    bool done = true;
    while (PGresult *result = PQgetResult(connection)) {
        done = done && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    return done ? IndexResult() : failure(QString::fromUtf8(PQerrorMessage(connection)));
}

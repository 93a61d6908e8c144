/*
 * Streams a three-column recordings query from PostgreSQL through a server-side cursor, calling
 * libpq directly on Qt SQL's connection. Construction declares the cursor and sends the first
 * FETCH; next() steps through the batch in memory and, when that runs out, has fetch() receive the
 * pending result and send the request after it. A FETCH is thus usually in flight while rows are
 * read, and the connection can take no other command until it is drained. An error ends the rows
 * and stays in m_failure.
 */
#include "index/postgresqlrecordingrows.h"

#include "index/indexdatabase.h"
#include "index/libpqfunctions.h"

#include <QSqlError>
#include <QtEndian>

#include <vector>

namespace {

constexpr int kBinary = 1;
constexpr unsigned kInt8Type = 20; // the server's type ids of the columns read
constexpr unsigned kByteaType = 17;
const char kFetch[] = "FETCH FORWARD 5000 FROM recording_rows";

// Qt SQL's "?" placeholders as the server's numbered ones; no statement here has a "?" in text.
QByteArray NumberedPlaceholders(const QString &statement)
{
    // Numbering starts at 1, as the server counts: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
    QByteArray numbered;
    int count = 0;
    for (const char c : statement.toUtf8()) {
        if (c == '?')
            numbered += '$' + QByteArray::number(++count);
        else
            numbered += c;
    }
    return numbered;
}

// Each value as the server takes it: raw bytes in the binary format, anything else as text.
struct Parameters {
    explicit Parameters(const QVariantList &values)
    {
        for (const QVariant &value : values) {
            // Whatever is neither bytes nor a string goes through toLongLong(), so 42 is sent as
            // the text "42".
            const bool bytes = value.typeId() == QMetaType::QByteArray;
            texts.push_back(bytes ? value.toByteArray()
                    : value.typeId() == QMetaType::QString
                    ? value.toString().toUtf8()
                    : QByteArray::number(value.toLongLong()));
            formats.push_back(bytes ? kBinary : 0);
        }
        // The pointers borrow buffers owned by texts, so this object must outlive the call that
        // sends them.
        for (const QByteArray &text : texts) {
            data.push_back(text.constData());
            lengths.push_back(int(text.size()));
        }
    }

    std::vector<QByteArray> texts;
    std::vector<const char *> data;
    std::vector<int> lengths;
    std::vector<int> formats;
};

} // namespace

// m_handle is declared before m_connection in the class, and members are initialised in that
// order, so the handle exists when its connection is asked for.
PostgreSqlRecordingRows::PostgreSqlRecordingRows(
    IndexDatabase &db, const QString &statement, const QVariantList &values)
    : m_db(db)
    , m_handle(db)
    , m_connection(m_handle.connection())
{
    declare(statement, values);
}

PostgreSqlRecordingRows::PostgreSqlRecordingRows(IndexDatabase &db, const QString &statement,
    const QVariantList &values, const QByteArray &libraryFile)
    : m_db(db)
    , m_handle(db, libraryFile)
    , m_connection(m_handle.connection())
{
    declare(statement, values);
}

PostgreSqlRecordingRows::~PostgreSqlRecordingRows()
{
    // Without a connection declare() stopped before its first libpq call, so there is nothing to
    // release.
    if (m_connection == nullptr)
        return;
    pq().PQclear(m_batch);
    // Qt SQL goes on using this connection, and libpq accepts no new command, the CLOSE below
    // included, until PQgetResult has returned null.
    if (m_fetching) {
        while (PGresult *result = pq().PQgetResult(m_connection))
            pq().PQclear(result);
    }
    // An error on the server aborts the transaction, which then refuses CLOSE; the cursor goes
    // when the transaction ends.
    if (m_declared && m_failure.ok())
        pq().PQclear(pq().PQexec(m_connection, "CLOSE recording_rows"));
}

const LibPqFunctions &PostgreSqlRecordingRows::pq() const
{
    return m_handle.functions();
}

void PostgreSqlRecordingRows::declare(const QString &statement, const QVariantList &values)
{
    // Set first, so that an early return leaves rows that are already at their end.
    m_ended = true;
    if (m_connection == nullptr) {
        m_failure = m_db.failure(QStringLiteral("SELECT recordings"),
            QSqlError(QString(), m_handle.errorText(), QSqlError::ConnectionError));
        return;
    }
    const Parameters parameters(values);
    const QByteArray declaration
        = "DECLARE recording_rows NO SCROLL CURSOR FOR " + NumberedPlaceholders(statement);
    // The cursor is declared without WITH HOLD, so the server accepts it only inside an open
    // transaction. The null type list leaves the server to infer each parameter's type from the
    // statement.
    m_declared = holds(
        pq().PQexecParams(m_connection, declaration.constData(), int(values.size()), nullptr,
            parameters.data.data(), parameters.lengths.data(), parameters.formats.data(), 0),
        PGRES_COMMAND_OK, "SELECT recordings");
    m_ended = !m_declared || !requestBatch();
}

// Asks for the next batch, which the server then prepares while this one is read.
bool PostgreSqlRecordingRows::requestBatch()
{
    // The Params form is used although there are no parameters, because it is the one that can ask
    // for binary results.
    m_fetching = pq().PQsendQueryParams(
                     m_connection, kFetch, 0, nullptr, nullptr, nullptr, nullptr, kBinary)
        == 1;
    // libpq gives a null result the status PGRES_FATAL_ERROR, so holds() takes its failure path
    // and records the connection's message.
    if (!m_fetching)
        holds(nullptr, PGRES_TUPLES_OK, "read recordings");
    return m_fetching;
}

// The batch asked for last; a null result ends it.
PGresult *PostgreSqlRecordingRows::receiveBatch()
{
    PGresult *batch = pq().PQgetResult(m_connection);
    while (PGresult *more = pq().PQgetResult(m_connection))
        pq().PQclear(more);
    m_fetching = false;
    return batch;
}

// Keeps a result of the expected status; takes any other as the failure.
bool PostgreSqlRecordingRows::holds(PGresult *result, int status, const char *what)
{
    if (pq().PQresultStatus(result) == status) {
        if (status == PGRES_TUPLES_OK)
            m_batch = result;
        else
            pq().PQclear(result);
        return true;
    }
    // The SQLSTATE text belongs to the result, so it is read and copied into the error before
    // PQclear frees it.
    const char *state
        = result != nullptr ? pq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    m_failure = m_db.failure(QString::fromLatin1(what),
        QSqlError(QString(), QString::fromUtf8(pq().PQerrorMessage(m_connection)).trimmed(),
            QSqlError::StatementError, QString::fromLatin1(state != nullptr ? state : "")));
    pq().PQclear(result);
    return false;
}

bool PostgreSqlRecordingRows::fetch()
{
    // Frees the memory that earlier name() values point into. The pointer is reset because holds()
    // sets it again only on success, and the destructor clears whatever is left.
    pq().PQclear(m_batch);
    m_batch = nullptr;
    m_row = 0;
    m_rowCount = 0;
    if (!holds(receiveBatch(), PGRES_TUPLES_OK, "read recordings"))
        return false;
    // The rows are read as the table's types lay them out; any other layout is a failure.
    if (pq().PQnfields(m_batch) != 3 || pq().PQftype(m_batch, 0) != kInt8Type
        || pq().PQftype(m_batch, 1) != kByteaType || pq().PQftype(m_batch, 2) != kInt8Type) {
        m_failure = m_db.failure(QStringLiteral("read recordings"),
            QSqlError(QString(), QStringLiteral("unexpected columns"), QSqlError::StatementError));
        return false;
    }
    m_rowCount = pq().PQntuples(m_batch);
    // Only an empty batch marks the end: 12000 rows arrive as 5000, 5000, 2000 and 0.
    return m_rowCount > 0 && requestBatch();
}

bool PostgreSqlRecordingRows::next()
{
    if (m_ended)
        return false;
    // fetch() leaves m_row at 0, so a new batch's first row is returned without a step; in a full
    // batch the step from 4999 to 5000 leads to the next fetch.
    if (m_batch != nullptr && ++m_row < m_rowCount)
        return true;
    m_ended = !fetch();
    return !m_ended;
}

qint64 PostgreSqlRecordingRows::integerAt(int column) const
{
    if (pq().PQgetlength(m_batch, m_row, column) != sizeof(qint64))
        return 0; // the columns read are NOT NULL
    // Binary integers arrive with the highest byte first, whatever this machine's order: bytes
    // ending in 01 02, the rest zero, give 258.
    return qFromBigEndian<qint64>(pq().PQgetvalue(m_batch, m_row, column));
}

QByteArray PostgreSqlRecordingRows::name() const
{
    // No copy is made: the array points into m_batch, so a name kept longer than the batch must be
    // copied by the caller.
    return QByteArray::fromRawData(
        pq().PQgetvalue(m_batch, m_row, 1), pq().PQgetlength(m_batch, m_row, 1));
}

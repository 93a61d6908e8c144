#include "index/postgresqlindexrows.h"

#include "index/indexdatabase.h"
#include "index/libpqfunctions.h"

#include <QSqlError>
#include <QtEndian>

#include <vector>

namespace {

constexpr int kBinary = 1;
// The server's type ids of the columns read.
constexpr unsigned kInt8Type = 20;
constexpr unsigned kInt2Type = 21;
constexpr unsigned kInt4Type = 23;
constexpr unsigned kByteaType = 17;
// Batches small enough that the memory libpq holds one in stays in the processor's caches and
// is used again by the next: larger ones list a million recordings more slowly and cost a page
// fault for every fresh page.
const char kFetch[] = "FETCH FORWARD 1000 FROM index_rows";

bool HoldsType(IndexRows::Column column, unsigned type)
{
    if (column == IndexRows::Column::Bytes)
        return type == kByteaType;
    return type == kInt8Type || type == kInt4Type || type == kInt2Type;
}

// Each value as the server takes it: raw bytes in the binary format, anything else as text.
struct Parameters {
    explicit Parameters(const QVariantList &values)
    {
        for (const QVariant &value : values) {
            const bool bytes = value.typeId() == QMetaType::QByteArray;
            texts.push_back(bytes ? value.toByteArray()
                    : value.typeId() == QMetaType::QString
                    ? value.toString().toUtf8()
                    : QByteArray::number(value.toLongLong()));
            formats.push_back(bytes ? kBinary : 0);
        }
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

PostgreSqlIndexRows::PostgreSqlIndexRows(IndexDatabase &db, const char *table,
    const QString &statement, const QVariantList &values, std::vector<Column> columns,
    const QByteArray &libraryFile)
    : m_db(db)
    , m_table(table)
    , m_columns(std::move(columns))
    , m_handle(db, libraryFile)
    , m_connection(m_handle.connection())
{
    declare(statement, values);
}

PostgreSqlIndexRows::~PostgreSqlIndexRows()
{
    if (m_connection == nullptr)
        return;
    pq().PQclear(m_batch);
    if (m_fetching) {
        while (PGresult *result = pq().PQgetResult(m_connection))
            pq().PQclear(result);
    }
    if (m_declared && m_failure.ok())
        pq().PQclear(pq().PQexec(m_connection, "CLOSE index_rows"));
}

const LibPqFunctions &PostgreSqlIndexRows::pq() const
{
    return m_handle.functions();
}

void PostgreSqlIndexRows::declare(const QString &statement, const QVariantList &values)
{
    m_ended = true;
    if (m_connection == nullptr) {
        m_failure = m_db.failure(QStringLiteral("SELECT %1").arg(QLatin1String(m_table)),
            QSqlError(QString(), m_handle.errorText(), QSqlError::ConnectionError));
        return;
    }
    const Parameters parameters(values);
    const QByteArray declaration = "DECLARE index_rows NO SCROLL CURSOR FOR " + statement.toUtf8();
    m_declared = holds(
        pq().PQexecParams(m_connection, declaration.constData(), int(values.size()), nullptr,
            parameters.data.data(), parameters.lengths.data(), parameters.formats.data(), 0),
        PGRES_COMMAND_OK, "SELECT");
    m_ended = !m_declared || !requestBatch();
}

// Asks for the next batch, which the server then prepares while this one is read.
bool PostgreSqlIndexRows::requestBatch()
{
    m_fetching = pq().PQsendQueryParams(
                     m_connection, kFetch, 0, nullptr, nullptr, nullptr, nullptr, kBinary)
        == 1;
    if (!m_fetching)
        holds(nullptr, PGRES_TUPLES_OK, "read");
    return m_fetching;
}

// The batch asked for last; a null result ends it.
PGresult *PostgreSqlIndexRows::receiveBatch()
{
    PGresult *batch = pq().PQgetResult(m_connection);
    while (PGresult *more = pq().PQgetResult(m_connection))
        pq().PQclear(more);
    m_fetching = false;
    return batch;
}

// Keeps a result of the expected status; takes any other as the failure.
bool PostgreSqlIndexRows::holds(PGresult *result, int status, const char *verb)
{
    if (pq().PQresultStatus(result) == status) {
        if (status == PGRES_TUPLES_OK)
            m_batch = result;
        else
            pq().PQclear(result);
        return true;
    }
    const char *state
        = result != nullptr ? pq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    m_failure
        = m_db.failure(QStringLiteral("%1 %2").arg(QLatin1String(verb), QLatin1String(m_table)),
            QSqlError(QString(), QString::fromUtf8(pq().PQerrorMessage(m_connection)).trimmed(),
                QSqlError::StatementError, QString::fromLatin1(state != nullptr ? state : "")));
    pq().PQclear(result);
    return false;
}

bool PostgreSqlIndexRows::fetch()
{
    pq().PQclear(m_batch);
    m_batch = nullptr;
    m_row = 0;
    m_rowCount = 0;
    if (!holds(receiveBatch(), PGRES_TUPLES_OK, "read"))
        return false;
    // The rows are read as the table's types lay them out; any other layout is a failure.
    bool expected = size_t(pq().PQnfields(m_batch)) == m_columns.size();
    for (size_t column = 0; expected && column < m_columns.size(); ++column)
        expected = HoldsType(m_columns[column], pq().PQftype(m_batch, int(column)));
    if (!expected) {
        m_failure = m_db.failure(QStringLiteral("read %1").arg(QLatin1String(m_table)),
            QSqlError(QString(), QStringLiteral("unexpected columns"), QSqlError::StatementError));
        return false;
    }
    m_rowCount = pq().PQntuples(m_batch);
    return m_rowCount > 0 && requestBatch();
}

bool PostgreSqlIndexRows::next()
{
    if (m_ended)
        return false;
    if (m_batch != nullptr && ++m_row < m_rowCount)
        return true;
    m_ended = !fetch();
    return !m_ended;
}

qint64 PostgreSqlIndexRows::integer(int column) const
{
    const char *value = pq().PQgetvalue(m_batch, m_row, column);
    switch (pq().PQgetlength(m_batch, m_row, column)) {
    case sizeof(qint64):
        return qFromBigEndian<qint64>(value);
    case sizeof(qint32):
        return qFromBigEndian<qint32>(value);
    case sizeof(qint16):
        return qFromBigEndian<qint16>(value);
    default:
        return 0; // NULL
    }
}

QByteArray PostgreSqlIndexRows::bytes(int column) const
{
    return QByteArray::fromRawData(
        pq().PQgetvalue(m_batch, m_row, column), pq().PQgetlength(m_batch, m_row, column));
}

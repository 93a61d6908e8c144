/*
 * Gathers row values in one flat list and writes them as multi-row INSERTs. add() reuses a single
 * prepared statement for full batches, while flush() prepares one of the exact size for the rest,
 * so callers must flush after their last add().
 */
#include "index/rowbatch.h"

#include "index/indexdatabase.h"

#include <QSqlError>

RowBatch::RowBatch(IndexDatabase &db, const QString &head, int columns, int rowsPerStatement)
    : m_db(db)
    , m_head(head)
    , m_columns(columns)
    , m_rowsPerStatement(rowsPerStatement)
    , m_full(db.query())
{
    m_values.reserve(size_t(columns) * size_t(rowsPerStatement));
}

QString RowBatch::statementText(int rows) const
{
    // With three columns and two rows this gives the head followed by " VALUES (?,?,?),(?,?,?)".
    QString row = QStringLiteral("(?");
    for (int i = 1; i < m_columns; ++i)
        row += QStringLiteral(",?");
    row += u')';
    QString text = m_head + QStringLiteral(" VALUES ") + row;
    for (int i = 1; i < rows; ++i)
        text += u',' + row;
    return text;
}

IndexResult RowBatch::add(std::initializer_list<QVariant> values)
{
    m_values.insert(m_values.end(), values.begin(), values.end());
    if (int(m_values.size()) < m_columns * m_rowsPerStatement)
        return {};
    // Prepared on the first full batch, so small inserts never pay for it.
    if (!m_fullPrepared) {
        if (!m_full.prepare(statementText(m_rowsPerStatement)))
            return m_db.failure(m_head, m_full.lastError());
        m_fullPrepared = true;
    }
    return write(m_full, m_rowsPerStatement);
}

IndexResult RowBatch::flush()
{
    const int rows = int(m_values.size()) / m_columns;
    if (rows == 0)
        return {};
    QSqlQuery tail = m_db.query();
    if (!tail.prepare(statementText(rows)))
        return m_db.failure(m_head, tail.lastError());
    return write(tail, rows);
}

IndexResult RowBatch::write(QSqlQuery &statement, int rows)
{
    for (int i = 0; i < rows * m_columns; ++i)
        statement.bindValue(i, m_values[size_t(i)]);
    // Cleared before running, so rows of a failed statement are not written again by a later call.
    m_values.clear();
    if (!statement.exec())
        return m_db.failure(m_head, statement.lastError());
    statement.finish();
    return {};
}

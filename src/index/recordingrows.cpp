#include "index/recordingrows.h"

#include "index/indexdatabase.h"
#include "index/postgresqlrecordingrows.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Rows through Qt SQL, which serves SQLite's rows directly from its own statement.
class QueryRecordingRows : public RecordingRows {
public:
    QueryRecordingRows(IndexDatabase &db, const QString &statement, const QVariantList &values)
        : m_db(db)
        , m_query(db.query())
    {
        m_query.prepare(statement);
        for (const QVariant &value : values)
            m_query.addBindValue(value);
        if (!m_query.exec())
            m_failure = db.failure(QStringLiteral("SELECT recordings"), m_query.lastError());
    }

    bool next() override
    {
        if (!m_failure.ok())
            return false;
        if (m_query.next())
            return true;
        if (m_query.lastError().isValid())
            m_failure = m_db.failure(QStringLiteral("read recordings"), m_query.lastError());
        return false;
    }
    qint64 id() const override { return m_query.value(0).toLongLong(); }
    QByteArray name() const override { return m_query.value(1).toByteArray(); }
    qint64 size() const override { return m_query.value(2).toLongLong(); }
    IndexResult failure() const override { return m_failure; }

private:
    IndexDatabase &m_db;
    QSqlQuery m_query;
    IndexResult m_failure;
};

} // namespace

std::unique_ptr<RecordingRows> RecordingRows::run(
    IndexDatabase &db, const QString &statement, const QVariantList &values)
{
    if (db.isPostgreSql())
        return std::make_unique<PostgreSqlRecordingRows>(db, statement, values);
    return std::make_unique<QueryRecordingRows>(db, statement, values);
}

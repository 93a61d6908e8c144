/*
 * Begins a transaction when constructed and rolls it back when destroyed, unless commit was
 * called.
 */
#include "serve/servicewrite.h"

#include "index/indexdatabase.h"

ServiceWrite::ServiceWrite(IndexDatabase &db)
    : m_db(db)
{
    // IMMEDIATE takes SQLite's write lock now; a plain BEGIN would wait until the first write,
    // which could then fail as busy.
    m_begun = ServiceResult::fromIndex(m_db.exec(
        m_db.isPostgreSql() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")));
    m_open = m_begun.ok();
}

ServiceWrite::~ServiceWrite()
{
    if (m_open)
        m_db.rollback();
}

ServiceResult ServiceWrite::commit()
{
    // Cleared first, so that the destructor does not roll back again.
    m_open = false;
    const ServiceResult result = ServiceResult::fromIndex(m_db.commit());
    if (!result.ok())
        m_db.rollback(); // SQLite keeps a transaction open whose commit failed
    return result;
}

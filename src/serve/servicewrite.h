#pragma once

#include "serve/serviceresult.h"

class IndexDatabase;

/// A write transaction on the service's tables. It takes the database's own write lock (SQLite)
/// or row locks (PostgreSQL), not the index's writer lock, so a login never waits for a refresh
/// of the recordings to end. Rolled back unless committed.
class ServiceWrite {
public:
    explicit ServiceWrite(IndexDatabase &db);
    ~ServiceWrite();
    ServiceWrite(const ServiceWrite &) = delete;
    ServiceWrite &operator=(const ServiceWrite &) = delete;

    /// Ok once the transaction is open.
    const ServiceResult &begun() const { return m_begun; }
    [[nodiscard]] ServiceResult commit();

private:
    IndexDatabase &m_db;
    ServiceResult m_begun;
    bool m_open = false;
};

#pragma once

#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class IndexDatabase;
class PostgreSqlHandle;
typedef struct pg_cancel PGcancel; // as libpq names it
typedef struct sqlite3 sqlite3; // as SQLite names it

/// Ends the waits of an index connection. Once a stop is requested (asked every 50 ms on a
/// thread of its own), the running statement is cancelled: on PostgreSQL by a cancel request to
/// the server and, when the connection is still in use a quarter of a second later, by shutting
/// its socket, so that a server that does not answer cannot hold it; on SQLite by an interrupt.
/// SQLite's lock waits give up at the stop or after the lock limit, whichever comes first.
class QueryCancel {
public:
    QueryCancel();
    ~QueryCancel();
    QueryCancel(const QueryCancel &) = delete;
    QueryCancel &operator=(const QueryCancel &) = delete;

    /// Watches db's open connection until unwatch(); without stopRequested only the lock limit
    /// holds. Called on the connection's thread.
    void watch(const IndexDatabase &db, std::function<bool()> stopRequested);
    /// Ends the watch; called before the connection closes.
    void unwatch();
    /// How long a SQLite lock wait lasts at most.
    void setLockWait(int milliseconds) { m_lockWaitMs.store(milliseconds); }
    /// Whether a stop was seen, so that the waits under way were cancelled.
    bool stopped() const { return m_stopped.load(); }

private:
    void watchForStop(std::function<bool()> stopRequested);
    void cancelStatement(std::unique_lock<std::mutex> &lock);
    void cancelOnServer();
    static int waitForLock(void *self, int attempts);

    std::unique_ptr<PostgreSqlHandle> m_postgreSql;
    PGcancel *m_serverCancel = nullptr;
    int m_socket = -1;
    sqlite3 *m_sqlite = nullptr;
    std::atomic<int> m_lockWaitMs { 5000 };
    QElapsedTimer m_lockWaitStarted;
    std::atomic<bool> m_stopped { false };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ending = false;
    std::thread m_watcher;
};

#pragma once

#include <functional>

/// How long the index waits for a server or a lock, and what ends a wait at once. A PostgreSQL
/// address's own connect_timeout, and statement_timeout or lock_timeout among its options, win
/// over these.
struct IndexWaits {
    /// For a PostgreSQL server to answer a connect (libpq's connect_timeout), in seconds.
    int connectSeconds = 5;
    /// For a PostgreSQL statement outside a write (statement_timeout), in milliseconds; a
    /// write's statements take as long as the data needs.
    int statementMs = 10000;
    /// For another connection's writer lock (PostgreSQL's lock_timeout, SQLite's busy limit;
    /// also SQLite's read lock while a log is recovered), in milliseconds.
    int lockWaitMs = 5000;
    /// Asked every 50 ms from another thread while the connection is open; once true, the wait
    /// under way and every later one end (the running statement is cancelled).
    std::function<bool()> stopRequested;
};

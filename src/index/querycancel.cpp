#include "index/querycancel.h"

#include "index/indexdatabase.h"
#include "index/libpqfunctions.h"
#include "index/postgresqlhandle.h"
#include "index/sqlitehandle.h"

#include <sqlite3.h>
#include <sys/socket.h>

#include <chrono>
#include <utility>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kStopPoll(50);
// Time for a server that answers to end the statement itself; the whole stop stays within a
// second.
constexpr milliseconds kCancelGrace(250);
constexpr milliseconds kLockRetry(10);

} // namespace

QueryCancel::QueryCancel() = default;

QueryCancel::~QueryCancel()
{
    unwatch();
}

void QueryCancel::watch(const IndexDatabase &db, std::function<bool()> stopRequested)
{
    unwatch();
    m_stopped = false;
    if (db.isPostgreSql()) {
        auto handle = std::make_unique<PostgreSqlHandle>(db);
        if (handle->connection() != nullptr) {
            const LibPqFunctions &pq = handle->functions();
            m_serverCancel = pq.PQgetCancel(handle->connection());
            m_socket = pq.PQsocket(handle->connection());
            m_postgreSql = std::move(handle);
        }
    } else {
        m_sqlite = SqliteHandle(db);
        if (m_sqlite != nullptr)
            sqlite3_busy_handler(m_sqlite, waitForLock, this);
    }
    if (!stopRequested)
        return;
    m_ending = false;
    m_watcher = std::thread([this, stopRequested] { watchForStop(stopRequested); });
}

void QueryCancel::unwatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
    if (m_sqlite != nullptr)
        sqlite3_busy_handler(m_sqlite, nullptr, nullptr);
    m_sqlite = nullptr;
    if (m_serverCancel != nullptr)
        m_postgreSql->functions().PQfreeCancel(m_serverCancel);
    m_serverCancel = nullptr;
    m_socket = -1;
    m_postgreSql.reset();
}

void QueryCancel::watchForStop(std::function<bool()> stopRequested)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ending && !stopRequested())
        m_wake.wait_for(lock, kStopPoll);
    if (m_ending)
        return;
    m_stopped = true;
    cancelStatement(lock);
}

void QueryCancel::cancelStatement(std::unique_lock<std::mutex> &lock)
{
    if (m_sqlite != nullptr) {
        // A statement begun after the stop is interrupted as well, until the connection closes.
        while (!m_ending) {
            sqlite3_interrupt(m_sqlite);
            m_wake.wait_for(lock, kStopPoll);
        }
        return;
    }
    if (m_serverCancel == nullptr)
        return;
    cancelOnServer();
    if (!m_wake.wait_for(lock, kCancelGrace, [this] { return m_ending; }))
        ::shutdown(m_socket, SHUT_RDWR); // the connection's reads and writes fail at once
}

// The request waits for the server to close it, which a server that does not answer never does,
// so it goes from a thread of its own that owns it; libpq stays loaded for good.
void QueryCancel::cancelOnServer()
{
    PGcancel *const request = std::exchange(m_serverCancel, nullptr);
    const LibPqFunctions &pq = m_postgreSql->functions();
    std::thread([request, cancel = pq.PQcancel, release = pq.PQfreeCancel] {
        char error[256];
        cancel(request, error, int(sizeof error));
        release(request);
    }).detach();
}

int QueryCancel::waitForLock(void *self, int attempts)
{
    auto *const cancel = static_cast<QueryCancel *>(self);
    if (attempts == 0)
        cancel->m_lockWaitStarted.start();
    if (cancel->stopped() || cancel->m_lockWaitStarted.elapsed() >= cancel->m_lockWaitMs.load())
        return 0;
    std::this_thread::sleep_for(kLockRetry);
    return 1;
}

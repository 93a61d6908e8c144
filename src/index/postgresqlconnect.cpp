/*
 * Opens a database connection on a detached thread, so that the caller can stop waiting while the
 * connect still blocks. The two threads share an Attempt, and its mutex settles who comes first:
 * either the connection is handed over as finished, or the caller marks it abandoned and the
 * thread removes it.
 */
#include "index/postgresqlconnect.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kStopPoll(50);

// What the connecting thread and its caller share; whoever comes last frees it.
struct Attempt {
    // Guards the fields below; finished and abandoned are never both true, as each is set only
    // while the other is false.
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool abandoned = false;
    bool opened = false;
    QString errorText;
};

void Connect(const std::shared_ptr<Attempt> &attempt, const QString &name,
    const std::function<void(QSqlDatabase &)> &configure, QThread *caller)
{
    {
        // The block ends the life of db before removeDatabase, which expects no object to use the
        // connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        configure(db);
        const bool opened = db.open();
        // Locked only after open() returns, because the caller needs the mutex to give up
        // meanwhile.
        std::lock_guard<std::mutex> lock(attempt->mutex);
        if (!attempt->abandoned) {
            // Qt SQL serves a connection only on the thread its driver lives in.
            db.driver()->moveToThread(caller);
            attempt->opened = opened;
            attempt->errorText = db.lastError().text();
            attempt->finished = true;
            attempt->ended.notify_all();
            return;
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

PostgreSqlConnectOutcome OpenPostgreSql(const QString &name,
    std::function<void(QSqlDatabase &)> configure, const std::function<bool()> &stopRequested,
    int giveUpMs, QString *errorText)
{
    auto attempt = std::make_shared<Attempt>();
    std::thread(Connect, attempt, name, std::move(configure), QThread::currentThread()).detach();
    QElapsedTimer clock;
    clock.start();
    std::unique_lock<std::mutex> lock(attempt->mutex);
    while (!attempt->finished) {
        // A stop wins over a timeout; in both cases errorText is left untouched.
        const bool stop = stopRequested && stopRequested();
        if (stop || (giveUpMs > 0 && clock.elapsed() >= giveUpMs)) {
            attempt->abandoned = true;
            return stop ? PostgreSqlConnectOutcome::Stopped : PostgreSqlConnectOutcome::GaveUp;
        }
        // Releases the mutex while waiting, which lets the other thread report its result.
        attempt->ended.wait_for(lock, kStopPoll);
    }
    *errorText = attempt->errorText;
    return attempt->opened ? PostgreSqlConnectOutcome::Opened : PostgreSqlConnectOutcome::Failed;
}

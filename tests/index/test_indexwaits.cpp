/*
 * Checks that waits end: the connection to a server that never answers, the writer lock held by
 * another process, and a long-running statement. Most tests run the built program as a child
 * process, bring it to the wait, then send a signal or let a limit pass, and compare the exit
 * status and the error output. The others use the library in this process, with a search job and
 * with a stop flag set by a second thread. The tests share one recording tree made at the start,
 * while the lock and statement tests create an index of their own in a temporary folder.
 */
#include "indexfixture.h"
#include "silentserver.h"

#include "index/indexsource.h"
#include "search/searchjob.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

using namespace IndexFixture;

namespace {

struct Run {
    int exitCode = -1; // -1: killed after the time given, or crashed
    QByteArray out;
    QByteArray err;
};

// The caller owns the process until it hands it to Finish, which deletes it. Returns without
// waiting, so the caller can act on the process while it runs.
QProcess *Start(const QStringList &arguments)
{
    auto *process = new QProcess;
    process->start(QStringLiteral(MELKRADO_BINARY), arguments);
    return process;
}

// Waits for the process at most milliseconds; a process still running then is killed.
Run Finish(QProcess *process, int milliseconds)
{
    Run run;
    if (!process->waitForFinished(milliseconds)) {
        process->kill();
        // Gives the kill time to take effect, so that the output read below is complete and no
        // running process is deleted.
        process->waitForFinished(10000);
    } else if (process->exitStatus() == QProcess::NormalExit) {
        // A process ended by the signal itself counts as a crash exit and keeps -1, so a status of
        // 128 + signal proves that the program handled the signal and exited on its own.
        run.exitCode = process->exitCode();
    }
    run.out = process->readAllStandardOutput();
    run.err = process->readAllStandardError();
    delete process;
    return run;
}

// A bound that catches a hang, far above the second a stop may take.
constexpr int kStopBoundMs = 3000;

} // namespace

class IndexWaitsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_backends.startPostgreSql();
        QVERIFY(m_folder.isValid());
        m_root = QFile::encodeName(m_folder.path()) + "/tree";
        QVERIFY(MakeFolder(m_root) && MakeBaseTree(m_root));
    }

    // A server that never answers costs a search its connect limit, then the search walks and
    // says which server did not answer.
    void searchGivesUpOnASilentServer()
    {
        SilentServer server;
        QVERIFY(server.port() != 0);
        const QString path = QFile::decodeName(m_root);
        // The plain walk gives the expected output. The fallback must match it byte for byte, so
        // its notice may appear on the error stream only. English is asked for because the
        // notice's wording is compared below.
        const Run walked = Finish(Start({ "search", "--path", path, "--lang", "en" }), 60000);
        const Run run = Finish(Start({ "search", "--index", "--database", server.address(),
                                   "--path", path, "--lang", "en" }),
            60000);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, walked.out);
        QVERIFY2(run.err.contains("127.0.0.1:" + QByteArray::number(server.port())),
            run.err.constData());
        QVERIFY2(run.err.contains("walks the folders instead"), run.err.constData());
    }

    void signalEndsTheWaitForASilentServer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("signal");
        for (const char *command : { "search", "save-wav", "index" }) {
            for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
                QTest::addRow("%s %s", command, strsignal(signal))
                    << QString::fromLatin1(command) << signal;
            }
        }
    }

    // Every command ends within a second of a stop signal while it waits for a server, with the
    // signal's status.
    void signalEndsTheWaitForASilentServer()
    {
        QFETCH(QString, command);
        QFETCH(int, signal);
        SilentServer server;
        const QString path = QFile::decodeName(m_root);
        QStringList arguments = { command };
        if (command == QLatin1String("save-wav")) {
            // The target folder comes right after the command and lies beside the tree, not in it,
            // so the shared recordings stay as they are.
            arguments << m_folder.path() + QStringLiteral("/wav");
            QVERIFY(QDir().mkpath(arguments.last()));
        }
        if (command != QLatin1String("index"))
            arguments << QStringLiteral("--index");
        arguments << QStringLiteral("--database") << server.address() << QStringLiteral("--path")
                  << path;
        QProcess *process = Start(arguments);
        // The signal goes out only once the server has accepted a connection; sent earlier, it
        // could hit the program while it is still starting.
        QTRY_VERIFY_WITH_TIMEOUT(server.accepted() > 0, 20000);
        ::kill(pid_t(process->processId()), signal);
        const Run run = Finish(process, kStopBoundMs);
        // With the usual Linux numbers, SIGHUP is 1 and gives 129, SIGINT is 2 and gives 130,
        // SIGTERM is 15 and gives 143.
        QCOMPARE(run.exitCode, 128 + signal);
    }

    // The window's Stop ends a search that waits for a server that never answers.
    void stopEndsAWindowSearchOnASilentServer()
    {
        SearchRequest request;
        request.path = QFile::decodeName(m_root);
        request.criteria = Criteria();
        std::unique_ptr<SearchJob> job;
        SilentServer server; // ends before the job, so that a job that hangs would end too
        IndexUse use;
        use.refresh = false;
        use.location = ParseIndexLocation(server.address()).location;
        job = std::make_unique<SearchJob>(std::make_unique<IndexSource>(request, use));
        job->start();
        QTRY_VERIFY_WITH_TIMEOUT(server.accepted() > 0, 20000);
        job->stop();
        job->waitForEnd(kStopBoundMs);
        QVERIFY(job->take().finished);
    }

    void writerLockIsWaitedForWithALimit_data() { backendColumn(); }

    // An indexer that does not get the writer lock in time says which lock it waited for.
    void writerLockIsWaitedForWithALimit()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        auto holder = m_backends.emptyIndex(backend, folder.path());
        Refresh(*holder, m_root);
        // This process keeps the writer lock through its open transaction until the rollback,
        // which comes after the child has ended; an earlier rollback would let the child have the
        // lock.
        QVERIFY(holder->beginWrite().ok());
        const Run run = Finish(Start({ "index", "--path", QFile::decodeName(m_root), "--database",
                                   database(backend, *holder), "--wait", "1" }),
            60000);
        holder->rollback();
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("writer lock"), run.err.constData());
        QVERIFY2(run.err.contains(backend == QLatin1String("sqlite") ? "SQLite RESERVED"
                                                                     : "pg_advisory_xact_lock"),
            run.err.constData());
    }

    void signalEndsALockWait_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("signal");
        for (const char *backend : kBackends) {
            for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
                QTest::addRow("%s %s", backend, strsignal(signal))
                    << QString::fromLatin1(backend) << signal;
            }
        }
    }

    // An indexer waiting for another's writer lock ends at a signal, long before its limit.
    void signalEndsALockWait()
    {
        QFETCH(QString, backend);
        QFETCH(int, signal);
        QTemporaryDir folder;
        auto holder = m_backends.emptyIndex(backend, folder.path());
        Refresh(*holder, m_root);
        QVERIFY(holder->beginWrite().ok());
        QProcess *process = Start({ "index", "--path", QFile::decodeName(m_root), "--database",
            database(backend, *holder) });
        QVERIFY(process->waitForStarted());
        // PostgreSQL shows a waiting session to a second connection, so the test can wait for
        // exactly that. For SQLite a fixed second has to do.
        if (backend == QLatin1String("postgresql")) {
            IndexDatabase observer(holder->location());
            QVERIFY(observer.open().ok());
            QTRY_VERIFY_WITH_TIMEOUT(waitsForALock(observer), 20000);
        } else {
            QTest::qWait(1000);
        }
        ::kill(pid_t(process->processId()), signal);
        const Run run = Finish(process, kStopBoundMs);
        holder->rollback();
        QCOMPARE(run.exitCode, 128 + signal);
    }

    void stopCancelsARunningStatement_data() { backendColumn(); }

    // A stop requested from another thread ends a long statement of the connection's own.
    void stopCancelsARunningStatement()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const auto made = m_backends.emptyIndex(backend, folder.path());
        // Written by the stopper thread and read through the callback, hence atomic.
        std::atomic<bool> stop { false };
        IndexWaits waits;
        waits.stopRequested = [&stop] { return stop.load(); };
        IndexDatabase db(made->location());
        db.setWaits(waits);
        QVERIFY(db.open().ok());
        // The recursion has no end condition, so its count never comes; the sleep lasts 600
        // seconds. Neither can finish within the bound by itself.
        const QString endless = backend == QLatin1String("sqlite")
            ? QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                             "SELECT count(*) FROM c")
            : QStringLiteral("SELECT pg_sleep(600)");
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop = true;
        });
        QElapsedTimer clock;
        clock.start();
        const IndexResult result = db.exec(endless);
        // Joined before any check: a failing check returns from the test, and destroying a thread
        // that is still joinable ends the whole program.
        stopper.join();
        QVERIFY(!result.ok());
        // The time includes the 300 ms before the stop is requested, which leaves about 2700 ms
        // for the statement to end.
        QVERIFY2(clock.elapsed() < kStopBoundMs, qPrintable(QString::number(clock.elapsed())));
    }

private:
    // Shared by the data functions. As it is no slot, Qt Test does not run it as a test.
    void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        for (const char *backend : kBackends)
            QTest::newRow(backend) << QString::fromLatin1(backend);
    }

    // The value for --database that leads a child process to the same index as db.
    QString database(const QString &backend, const IndexDatabase &db) const
    {
        return backend == QLatin1String("sqlite") ? db.location().filePath
                                                  : m_backends.postgresAddress();
    }

    // The observer's own query also contains the lock function's name, but it is running and not
    // waiting for a lock, so the first condition leaves it out.
    static bool waitsForALock(IndexDatabase &observer)
    {
        QSqlQuery q = observer.query();
        return q.exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE wait_event_type = "
                                     "'Lock' AND query LIKE '%pg_advisory_xact_lock%'"))
            && q.next();
    }

    Backends m_backends;
    QTemporaryDir m_folder;
    QByteArray m_root;
};

QTEST_APPLESS_MAIN(IndexWaitsTest)
#include "test_indexwaits.moc"

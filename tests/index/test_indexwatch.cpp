#include "indexfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

using namespace IndexFixture;

namespace {

// Generous: the limit of two seconds is measured by the benchmark, not here.
constexpr int kFollowMs = 30000;
// A folder changed within four seconds of its listing is listed again by the next refresh.
constexpr int kFolderSettlesMs = 4500;

// Whether the index lists what a walk lists now, rows, totals and folders.
bool MatchesWalk(const IndexLocation &location, const QString &path)
{
    IndexDatabase db(location);
    if (!db.open().ok())
        return false;
    for (const SearchRequest &request : { Requests(path).first(), Requests(path).last() }) {
        const SearchResult walked = SearchToEnd(request);
        QStringList notices;
        const SearchResult indexed = IndexedToEnd(location, request, &notices);
        if (!notices.isEmpty() || indexed.rows.size() != walked.rows.size()
            || indexed.totals.totalWeightedSize != walked.totals.totalWeightedSize
            || indexed.foldersWalked != walked.foldersWalked)
            return false;
        for (qsizetype i = 0; i < walked.rows.size(); ++i) {
            if (indexed.rows.rowBytes(i) != walked.rows.rowBytes(i))
                return false;
        }
    }
    return true;
}

bool FollowsWithin(const IndexLocation &location, const QByteArray &root, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!MatchesWalk(location, QFile::decodeName(root))) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qSleep(100);
    }
    return true;
}

bool SetTimesDaysAgo(const QByteArray &path, int days)
{
    const struct timespec then[2]
        = { { time(nullptr) - days * 86400, 0 }, { time(nullptr) - days * 86400, 0 } };
    return ::utimensat(AT_FDCWD, path.constData(), then, 0) == 0;
}

// Every recording of the base tree modified days ago, so that a refresh counts them settled.
bool SettleBaseTree(const QByteArray &root)
{
    for (const QByteArray &file :
        { root + "/" + kTs2Name, root + "/A/" + RecordingName("02", "200811281000000000"),
            root + "/A/" + RecordingName("03", "200811291000000000", "TS4"),
            root + "/A/deep/" + kTs4Name, root + "/b/" + RecordingName("04", "200901011200000000"),
            root + "/B/" + RecordingName("05", "200901021200000000", "WAV") }) {
        if (!SetTimesDaysAgo(file, 2))
            return false;
    }
    return true;
}

// Changes only a live index sees: the folder of each keeps its times.
const QList<QPair<const char *, TreeChange>> &LiveOnlyChanges()
{
    static const QList<QPair<const char *, TreeChange>> changes = {
        { "settled recording rewritten in place",
            [](const QByteArray &root) { return MakeFile(root + "/" + kTs2Name, 960000); } },
        { "settled recording rewritten with its old time",
            [](const QByteArray &root) {
                const QByteArray file = root + "/A/deep/" + kTs4Name;
                return MakeFile(file, 12000) && SetTimesDaysAgo(file, 2);
            } },
    };
    return changes;
}

// A running "melkrado index --watch", its output kept in files.
class Watcher {
public:
    Watcher(const QString &folder, const QStringList &arguments)
        : m_out(folder + QStringLiteral("/watch.out"))
        , m_err(folder + QStringLiteral("/watch.err"))
    {
        m_process.setStandardOutputFile(m_out);
        m_process.setStandardErrorFile(m_err);
        m_process.start(QStringLiteral(MELKRADO_BINARY),
            QStringList { QStringLiteral("index"), QStringLiteral("--watch") } + arguments);
        m_process.waitForStarted();
    }
    ~Watcher()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    // The exit status after signal, or -1 when it did not end normally.
    int stop(int number)
    {
        signal(number);
        if (!m_process.waitForFinished(20000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    QByteArray errors() const { return Read(m_err); }
    QByteArray output() const { return Read(m_out); }

private:
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_out;
    QString m_err;
    QProcess m_process;
};

} // namespace

class IndexWatchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_backends.startPostgreSql(); }

    void changeIsFollowed_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("change");
        const auto all = TreeChanges() + LiveOnlyChanges();
        for (const char *backend : kBackends) {
            for (int i = 0; i < all.size(); ++i)
                QTest::addRow("%s: %s", backend, all.at(i).first)
                    << QString::fromLatin1(backend) << i;
        }
    }

    // Each change a recorder or an operator makes reaches the index while the indexer runs,
    // with no refresh asked for; then SIGTERM ends it.
    void changeIsFollowed()
    {
        QFETCH(QString, backend);
        QFETCH(int, change);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root) && SettleBaseTree(root));
        // A folder changed just before its listing is listed again next time; these changes
        // must be seen without that.
        if (change >= TreeChanges().size())
            QTest::qSleep(kFolderSettlesMs);
        const IndexLocation location = m_backends.emptyIndex(backend, folder.path())->location();
        Watcher watcher(folder.path(),
            { QStringLiteral("--path"), QFile::decodeName(root), QStringLiteral("--database"),
                database(backend, folder.path()) });
        QVERIFY2(FollowsWithin(location, root, kFollowMs), watcher.errors().constData());
        QVERIFY((TreeChanges() + LiveOnlyChanges()).at(change).second(root));
        QVERIFY2(FollowsWithin(location, root, kFollowMs), watcher.errors().constData());
        QCOMPARE(watcher.stop(SIGTERM), 143);
    }

    void endsOnEachSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::newRow("SIGINT") << int(SIGINT) << 130;
        QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
    }
    void endsOnEachSignal()
    {
        QFETCH(int, signal);
        QFETCH(int, status);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const QString file = folder.path() + QStringLiteral("/index.sqlite");
        Watcher watcher(folder.path(),
            { QStringLiteral("--path"), QFile::decodeName(root), QStringLiteral("--database"),
                file });
        IndexLocation location;
        location.filePath = file;
        QVERIFY(FollowsWithin(location, root, kFollowMs));
        QCOMPARE(watcher.stop(signal), status);
    }

    // Changes lost when the kernel's queue of notices overflows are found by reading every
    // folder again, never skipped.
    void overflowReadsEverythingAgain()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root) && SettleBaseTree(root));
        QTest::qSleep(kFolderSettlesMs);
        const QString file = folder.path() + QStringLiteral("/index.sqlite");
        Watcher watcher(folder.path(),
            { QStringLiteral("--path"), QFile::decodeName(root), QStringLiteral("--database"),
                file });
        IndexLocation location;
        location.filePath = file;
        QVERIFY(FollowsWithin(location, root, kFollowMs));
        watcher.signal(SIGSTOP);
        // More notices than the queue holds, in a watched folder; then a change whose notice
        // is lost.
        QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
        QVERIFY(limit.open(QIODevice::ReadOnly));
        const int files = limit.readAll().trimmed().toInt() + 1000;
        for (int i = 0; i < files; ++i)
            QVERIFY(MakeFile(root + "/A/f" + QByteArray::number(i)));
        QVERIFY(MakeFile(root + "/" + kTs2Name, 960000));
        watcher.signal(SIGCONT);
        QVERIFY2(FollowsWithin(location, root, kFollowMs), watcher.errors().constData());
        QVERIFY2(
            watcher.errors().contains("every folder is read again"), watcher.errors().constData());
        QCOMPARE(watcher.stop(SIGTERM), 143);
    }

    // The server restarts while the indexer runs: it says so, tries again after a pause, and
    // follows the changes made meanwhile once the server is back.
    void serverRestartIsRidden()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeBaseTree(root));
        const IndexLocation location
            = m_backends.emptyIndex(QStringLiteral("postgresql"), folder.path())->location();
        Watcher watcher(folder.path(),
            { QStringLiteral("--path"), QFile::decodeName(root), QStringLiteral("--database"),
                m_backends.postgresAddress() });
        QVERIFY2(FollowsWithin(location, root, kFollowMs), watcher.errors().constData());
        m_backends.stopPostgreSql();
        QVERIFY(MakeFile(root + "/A/" + RecordingName("07", "200811281100000000"), 8000));
        QElapsedTimer clock;
        clock.start();
        while (!watcher.errors().contains("trying again") && clock.elapsed() < kFollowMs)
            QTest::qSleep(100);
        QVERIFY2(watcher.errors().contains("trying again"), watcher.errors().constData());
        m_backends.restartPostgreSql();
        QVERIFY2(FollowsWithin(location, root, 2 * kFollowMs), watcher.errors().constData());
        QVERIFY2(watcher.errors().contains("answers again"), watcher.errors().constData());
        QCOMPARE(watcher.stop(SIGTERM), 143);
    }

private:
    QString database(const QString &backend, const QString &folder) const
    {
        return backend == QLatin1String("postgresql") ? m_backends.postgresAddress()
                                                      : folder + QStringLiteral("/index.sqlite");
    }

    Backends m_backends;
};

QTEST_APPLESS_MAIN(IndexWatchTest)
#include "test_indexwatch.moc"

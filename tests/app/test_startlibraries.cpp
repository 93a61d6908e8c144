/*
 * Checks which of four on-demand libraries a job of the command line tool really starts. The tool
 * runs under the dynamic loader's own tracing, and StartedOnDemandLibraries() picks the libraries
 * out of that trace on standard error. initTestCase() first builds one recording and an index of
 * it, which the rows then share; each row pairs a command line with the exact list expected, so a
 * library too many fails as surely as one too few.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The names stop at ".so", so a file name with a version after it still matches. No row expects
// libpq, so starting it fails whichever row did it.
const QByteArrayList kOnDemandLibraries
    = { "libavcodec.so", "libpq.so", "libsndfile.so", "libxlsxwriter.so" };

// The on-demand libraries the dynamic loader started while the tool ran these arguments.
QByteArrayList StartedOnDemandLibraries(const QStringList &arguments, int *exitCode)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this value glibc's loader writes its library searches and initialiser calls to standard
    // error, mixed with the tool's own messages.
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MELKRADO_BINARY), arguments);
    *exitCode = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        ? process.exitCode()
        : -1;
    QByteArrayList started;
    for (const QByteArray &line : process.readAllStandardError().split('\n')) {
        for (const QByteArray &library : kOnDemandLibraries) {
            // Only the line for a library's initialiser counts; a library that was merely searched
            // for is not taken as started. Each matching line adds an entry, so duplicates would
            // show in the comparison.
            if (line.contains("calling init:") && line.contains(library))
                started << library;
        }
    }
    return started;
}

} // namespace

class TestStartLibraries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void jobsStartOnlyTheirLibraries_data();
    void jobsStartOnlyTheirLibraries();

private:
    QTemporaryDir m_dir;
    QString m_tree;
    QString m_recording;
    QString m_index;
};

void TestStartLibraries::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tree = m_dir.filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(m_tree + QStringLiteral("/Recorder01")));
    // The number 05187784955 in the name holds 8778, which is what the search rows ask for with
    // --number.
    m_recording
        = m_tree + QStringLiteral("/Recorder01/03-8003-B-05187784955-4-8003-20150904023210.TS2");
    QFile recording(m_recording);
    QVERIFY(recording.open(QIODevice::WriteOnly));
    QVERIFY(recording.write(QByteArray(4000, '\x5a')) == 4000);
    // Closing flushes the buffered bytes to disk before the indexer, another process, reads them.
    recording.close();
    m_index = m_dir.filePath(QStringLiteral("index.sqlite"));
    QProcess indexer;
    indexer.start(QStringLiteral(MELKRADO_BINARY),
        { QStringLiteral("index"), QStringLiteral("--path"), m_tree, QStringLiteral("--database"),
            m_index });
    QVERIFY(indexer.waitForFinished(60000));
    QCOMPARE(indexer.exitCode(), 0);
}

void TestStartLibraries::jobsStartOnlyTheirLibraries_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("expected");
    // The words in capitals are placeholders that the test replaces with real paths; OUT is a new
    // folder for each row. The replacement is case-sensitive, so the option "--index" stays as it
    // is while "INDEX" becomes a path.
    const QStringList search = { "search", "--index", "--no-refresh", "--database", "INDEX",
        "--path", "TREE", "--lang", "en", "--number", "8778" };
    QTest::newRow("search through the SQLite index") << search << QByteArrayList();
    QTest::newRow("walk") << QStringList { "search", "--path", "TREE", "--lang", "en" }
                          << QByteArrayList();
    QTest::newRow("spreadsheet") << search + QStringList { "--xlsx", "OUT/found.xlsx" }
                                 << QByteArrayList { "libxlsxwriter.so" };
    QTest::newRow("conversion") << QStringList { "convert", "RECORDING", "OUT/call.wav" }
                                << QByteArrayList { "libavcodec.so", "libsndfile.so" };
}

// Libraries that pull in dozens of others are opened only by the job that needs them, so a
// search starts in half the time.
void TestStartLibraries::jobsStartOnlyTheirLibraries()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, expected);
    QTemporaryDir out;
    for (QString &argument : arguments) {
        argument.replace(QStringLiteral("INDEX"), m_index)
            .replace(QStringLiteral("TREE"), m_tree)
            .replace(QStringLiteral("RECORDING"), m_recording)
            .replace(QStringLiteral("OUT"), out.path());
    }
    int exitCode = -1;
    QByteArrayList started = StartedOnDemandLibraries(arguments, &exitCode);
    QCOMPARE(exitCode, 0);
    // The loader's order is not part of the check, so the list is sorted. The expected lists must
    // therefore be written in sorted order.
    std::sort(started.begin(), started.end());
    QCOMPARE(started, expected);
}

QTEST_APPLESS_MAIN(TestStartLibraries)
#include "test_startlibraries.moc"

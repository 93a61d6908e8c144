/*
 * Tests OutputFile, which writes beside the target and puts the result in place only on commit,
 * using real folders, pipes, sockets and links. WriteOutput() runs the full sequence of open(),
 * writeAll() and commit(), stopping at the first failure. Entries() then shows what is left in the
 * folder, so a stray work file fails a test. init() gives every test function and every data row a
 * fresh folder.
 */
#include "core/outputfile.h"
#include "core/workfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The text for a failed open keeps a missing file from passing as an empty one.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns the first failure, or the result of the commit. After a failure the object is destroyed
// uncommitted, which discards its work file.
OutputResult WriteOutput(const QString &path, const QByteArray &bytes)
{
    OutputFile output(path);
    OutputResult result = output.open();
    if (result.ok())
        result = output.writeAll(bytes.constData(), bytes.size());
    return result.ok() ? output.commit() : result;
}

// Needs QDir::Hidden to see work files, whose names start with a dot, and QDir::System to see
// pipes and sockets, which QDir otherwise leaves out.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void targetsThatAreNotFilesAreRefused_data();
    void targetsThatAreNotFilesAreRefused();
    void linkAtTheTargetIsReplaced();
    void replacedFileKeepsModeAndOwner();
    void discardKeepsTheOldFile();
    void workFilesOfKilledRunsAreRemoved();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOutputFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestOutputFile::targetsThatAreNotFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("traditional"); // the reason as a Traditional Chinese window says it
    QTest::newRow("folder") << "folder"
                            << "it is a folder" << QStringLiteral("它是一個資料夾");
    QTest::newRow("named pipe") << "fifo"
                                << "it is a named pipe" << QStringLiteral("它是一個具名管道");
    QTest::newRow("socket") << "socket"
                            << "it is a socket" << QStringLiteral("它是一個通訊端");
    QTest::newRow("device") << "device"
                            << "it is a character device" << QStringLiteral("它是一個字元裝置");
}

void TestOutputFile::targetsThatAreNotFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString target = path("out");
    const QByteArray native = QFile::encodeName(target);
    if (kind == "folder") {
        QVERIFY(QDir(m_dir->path()).mkdir("out"));
    } else if (kind == "fifo") {
        // Opening a pipe for writing blocks until a reader comes, so the kind of target has to be
        // found out before any such open.
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    } else if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds. The structure starts zeroed, so the
        // path always stays terminated.
        std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
        // Binding creates the socket's entry in the folder; it outlasts the closing of the
        // descriptor.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    } else {
        target = QStringLiteral("/dev/full"); // never replaced, not even by root
    }
    struct stat before { };
    // lstat() looks at the entry itself and never follows a link. The same inode and mode
    // afterwards show that the target wasn't replaced.
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &before), 0);
    const OutputResult result = WriteOutput(target, "data");
    QCOMPARE(result.code, OutputResult::NotRegularFile);
    QCOMPARE(result.reason, reason);
    QVERIFY(result.message.contains(target));
    QFETCH(QString, traditional);
    QCOMPARE(OutputReasonIn(result, kTraditionalChineseBase), traditional);
    struct stat after { };
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    // The device lies outside the test folder, which has no "out" in that row.
    if (kind != "device")
        QCOMPARE(Entries(m_dir->path()), QStringList { "out" });
}

void TestOutputFile::linkAtTheTargetIsReplaced()
{
    QVERIFY(QDir(m_dir->path()).mkdir("out"));
    QVERIFY(Write(path("victim.txt"), "not yours"));
    // A relative link is resolved from the folder that holds it, so this one in "out" reaches
    // victim.txt one level up. Simply opening the target for writing would overwrite that file.
    QCOMPARE(::symlink("../victim.txt", QFile::encodeName(path("out/call.wav")).constData()), 0);
    QVERIFY(WriteOutput(path("out/call.wav"), "wave").ok());
    QCOMPARE(Read(path("victim.txt")), QByteArray("not yours"));
    QVERIFY(!QFileInfo(path("out/call.wav")).isSymLink());
    QCOMPARE(Read(path("out/call.wav")), QByteArray("wave"));
    QCOMPARE(Entries(path("out")), QStringList { "call.wav" });
}

void TestOutputFile::replacedFileKeepsModeAndOwner()
{
    const QByteArray native = QFile::encodeName(path("book.xlsx"));
    QVERIFY(Write(path("book.xlsx"), "old"));
    QCOMPARE(::chmod(native.constData(), 0640), 0);
    // Only root may give a file away, so the owner is checked just when the test runs as root; the
    // mode is checked either way.
    const bool mayChown = ::geteuid() == 0;
    if (mayChown)
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
    QVERIFY(WriteOutput(path("book.xlsx"), "new").ok());
    struct stat info { };
    QCOMPARE(::stat(native.constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    if (mayChown)
        QCOMPARE(info.st_uid, uid_t(65534));
    QCOMPARE(Read(path("book.xlsx")), QByteArray("new"));
}

void TestOutputFile::discardKeepsTheOldFile()
{
    QVERIFY(Write(path("Phone1.txt"), "before"));
    {
        OutputFile output(path("Phone1.txt"));
        QVERIFY(output.open().ok());
        QVERIFY(output.writeAll("half", 4).ok());
        // Two entries: the old file, still untouched, and the unfinished work file in the same
        // folder.
        QCOMPARE(Entries(m_dir->path()).size(), 2);
    } // destroyed without commit, as after a failure
    QCOMPARE(Entries(m_dir->path()), QStringList { "Phone1.txt" });
    QCOMPARE(Read(path("Phone1.txt")), QByteArray("before"));
}

void TestOutputFile::workFilesOfKilledRunsAreRemoved()
{
    // Ends in a slash because file names are appended to it directly.
    const QByteArray folder = QFile::encodeName(m_dir->path()) + '/';
    // A process id that runs no more: a child that has ended and been waited for.
    const pid_t child = ::fork();
    // _exit() skips exit handlers and buffered output copied from the parent, which would
    // otherwise run or print twice.
    if (child == 0)
        ::_exit(0);
    QVERIFY(child > 0);
    // Until it is waited for, an ended child keeps its process id as a zombie and would still look
    // alive.
    QVERIFY(::waitpid(child, nullptr, 0) == child);
    const QByteArray ours = NewWorkFileName(folder);
    const QByteArray killed = folder + ".melkrado-work-" + QByteArray::number(child) + "-abc";
    QVERIFY(Write(QFile::decodeName(ours), "in progress"));
    QVERIFY(Write(QFile::decodeName(killed), "left by a killed run"));
    // Shares the start ".melkrado-work" but lacks the hyphen and process id after it, so the
    // cleanup must leave it alone.
    QVERIFY(Write(path(".melkrado-workbook"), "not a work file"));
    // Writing any output into the folder also clears stale work files there. The one named for
    // this running process stays, as it may still be in use.
    QVERIFY(WriteOutput(path("out.wav"), "wave").ok());
    QStringList expected
        = { ".melkrado-workbook", QFile::decodeName(ours.mid(folder.size())), "out.wav" };
    // Both lists are sorted the same way, because QDir's own order may differ from that of
    // QStringList.
    expected.sort();
    QStringList entries = Entries(m_dir->path());
    entries.sort();
    QCOMPARE(entries, expected);
}

QTEST_APPLESS_MAIN(TestOutputFile)
#include "test_outputfile.moc"

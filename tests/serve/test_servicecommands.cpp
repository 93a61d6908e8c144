/*
 * Runs the tool's user and audit commands as processes of their own and checks exit code, output
 * and what they leave in the database. Passwords go in on standard input. Cases build their
 * database with freshDatabase() and run commands through tool(), or through done() where success
 * is required; both add to the collected output that is later searched for passwords. Some cases
 * also open the same database in this process, to log in, to write audit rows or to see that
 * nothing was made. SQLite serves where the backend does not matter.
 */
#include "servicefixture.h"

#include "../index/toolrun.h"
#include "serve/servicelogin.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ServiceFixture;
using ToolRun::Run;

namespace {

// These strings occur nowhere else in the test data, so finding one in printed or stored bytes
// means that a password got there.
const QByteArray kAdaPassword = "ada-Secret-4711";
const QByteArray kLeePassword = "lee-Secret-0815";
const QByteArray kLeeNewPassword = "lee-Later-2342";

// A file that cannot be opened reads as empty, so comparing two results does not tell a missing
// file from an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits output into lines and tab-separated cells. Empty lines are dropped, among them the piece
// after the last newline, so empty output gives no rows. Empty cells are kept: "kim\tlistener\t"
// has three.
QList<QByteArrayList> Rows(const QByteArray &out)
{
    QList<QByteArrayList> rows;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            rows.append(line.split('\t'));
    }
    return rows;
}

} // namespace

class TestServiceCommands : public QObject {
    Q_OBJECT

private slots:
    // The PostgreSQL cluster is started once for all cases. They share its one database, which is
    // why freshDatabase() empties it every time.
    void initTestCase() { m_backends.startPostgreSql(); }

    void accountsThroughTheTool_data() { AddBackendRows(); }
    void accountsThroughTheTool();
    void usageErrors_data();
    void usageErrors();
    void failures_data();
    void failures();
    void foreignDatabaseIsLeftAsItIs_data();
    void foreignDatabaseIsLeftAsItIs();
    void foreignServerDatabaseIsLeftAsItIs();
    void readersWriteNothing_data();
    void readersWriteNothing();
    void auditFieldsAreEscaped();
    void defaultDatabaseIsThePerUserIndex();

private:
    // A --database value naming a database without accounts: a file not made yet, or the
    // cluster's database emptied and holding an index.
    QString freshDatabase(const QString &backend)
    {
        if (backend == QLatin1String("postgresql")) {
            // The emptied store still has the service's own tables. They are dropped so that the
            // command under test meets an index without accounts and has to make them itself.
            const auto db = m_backends.emptyStore(backend, m_folder.path());
            const IndexResult dropped = db->exec(QStringLiteral(
                "DROP TABLE accounts, account_channels, sessions, login_failures, audit_trail,"
                " service_schema"));
            // QVERIFY2 leaves its function with a plain return, which a function with a result
            // cannot contain. The lambda gives it one that can. A failure is recorded, but the
            // code after the lambda still runs.
            [&] { QVERIFY2(dropped.ok(), qPrintable(dropped.message)); }();
            return m_backends.postgresAddress();
        }
        // The counter lives as long as the test object, so each call names a new file,
        // index1.sqlite, then index2.sqlite. The file itself is not made here.
        return m_folder.filePath(QStringLiteral("index%1.sqlite").arg(++m_files));
    }

    Run tool(const QStringList &arguments, const QByteArray &input = {})
    {
        // Output and errors are both kept, since a password must show up in neither.
        const Run run = ToolRun::MelkradoWithInput(arguments, input);
        m_printed += run.out + run.err;
        return run;
    }

    // Runs a command that must succeed.
    QByteArray done(const QStringList &arguments, const QByteArray &input = {})
    {
        const Run run = tool(arguments, input);
        // Success also means silence on the error channel: a warning fails the case even with exit
        // code 0. As the check sits in a lambda, the caller goes on with whatever was printed.
        [&] {
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QCOMPARE(run.err, QByteArray());
        }();
        return run.out;
    }

    std::unique_ptr<IndexDatabase> open(const QString &database)
    {
        auto db = std::make_unique<IndexDatabase>(ParseIndexLocation(database).location);
        bool present = false;
        // With true the service's tables are made where they are missing, so this works on a file
        // that does not exist yet. The caller owns the result and declares what it builds on it
        // afterwards, so that this goes first.
        const ServiceResult opened = OpenServiceDatabase(*db, true, &present);
        [&] { QVERIFY2(opened.ok(), qPrintable(opened.message)); }();
        return db;
    }

    ServiceBackends m_backends;
    QTemporaryDir m_folder;
    int m_files = 0;
    QByteArray m_printed; // everything any command printed
};

void TestServiceCommands::accountsThroughTheTool()
{
    QFETCH(QString, backend);
    const QString database = freshDatabase(backend);
    const QStringList at = { QStringLiteral("--database"), database };
    QCOMPARE(done(QStringList { "user", "add", "ada", "--admin" } + at, kAdaPassword + '\n'),
        QByteArray("account-added ada\n"));
    // The three passwords set here end in "\n", in "\r\n" and in nothing. The logins below use the
    // bare password, so the line end must not have become part of it. The channels are given out
    // of order with a blank and must come back as 01,02.
    done(QStringList { "user", "add", "lee", "--channels", "02, 01" } + at, kLeePassword + "\r\n");
    QCOMPARE(done(QStringList { "user", "list" } + at),
        QByteArray("ada\tadministrator\t\nlee\tlistener\t01,02\n"));
    // This connection stays open while further commands run, so the tool has to work on a database
    // that another process holds open.
    const auto db = open(database);
    ServiceLogin login(*db);
    LoginOutcome before;
    QVERIFY(login.logIn(QStringLiteral("lee"), kLeePassword, QStringLiteral("::1"), &before).ok());
    QCOMPARE(int(before.code), int(LoginOutcome::Granted));
    QCOMPARE(before.account.channels, QStringList({ QStringLiteral("01"), QStringLiteral("02") }));
    done(QStringList { "user", "passwd", "lee" } + at, kLeeNewPassword);
    std::optional<SessionIdentity> identity;
    // The lookup itself must succeed and yet find nobody: changing a password ends the sessions
    // opened with the old one.
    QVERIFY(login.identify(before.token, &identity).ok());
    QVERIFY(!identity);
    LoginOutcome after;
    QVERIFY(
        login.logIn(QStringLiteral("lee"), kLeeNewPassword, QStringLiteral("::1"), &after).ok());
    QCOMPARE(int(after.code), int(LoginOutcome::Granted));
    done(QStringList { "user", "remove", "ada" } + at);
    QCOMPARE(done(QStringList { "user", "list" } + at), QByteArray("lee\tlistener\t01,02\n"));

    const QList<QByteArrayList> rows = Rows(done(QStringList { "audit" } + at));
    QByteArrayList actions;
    for (const QByteArrayList &row : rows) {
        // The cells are time, name, address, action, a number that may be empty, and details.
        // Commands of the tool give "local" in place of an address.
        QCOMPARE(row.size(), 6);
        QVERIFY2(QDateTime::fromString(QString::fromLatin1(row.at(0)), Qt::ISODate).isValid(),
            row.at(0).constData());
        actions.append(row.at(3) + ' ' + row.at(1) + ' ' + row.at(2));
    }
    // Oldest first. The two runs of "user list" and the session lookup leave no row.
    QCOMPARE(actions,
        QByteArrayList({ "account-added ada local", "account-added lee local", "login lee ::1",
            "password-changed lee local", "login lee ::1", "account-removed ada local" }));
    // What follows is the name of whoever runs the test, so only the part before it is compared.
    QVERIFY(rows.at(1).at(5).startsWith("listener of 01,02, by local user "));
    // The rows of ada, added and removed, outlive the account.
    QCOMPARE(Rows(done(QStringList { "audit", "--user", "ada" } + at)).size(), 2);
    // This and the next line cover both ways to give the value, with = and as an argument of its
    // own, and both a bare date and a date with a time.
    QCOMPARE(Rows(done(QStringList { "audit", "--since=2000-01-01" } + at)).size(), 6);
    QCOMPARE(Rows(done(QStringList { "audit", "--since", "2000-01-01T00:00:00" } + at)).size(), 6);
    // A start that lies after every row gives empty output and still exit code 0, which done()
    // checks.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    QCOMPARE(done(QStringList { "audit", "--since", tomorrow + "T00:00" } + at), QByteArray());

    // Taken at the end, when every step has left its traces, and read both as stored text and as
    // raw bytes of the database.
    const QByteArray stored = StoredText(*db) + FileBytes(*db);
    for (const QByteArray &secret : { kAdaPassword, kLeePassword, kLeeNewPassword }) {
        QVERIFY(!m_printed.contains(secret));
        QVERIFY(!stored.contains(secret));
    }
    // The session is valid and still its token is not found, so the database must hold it in
    // another form.
    QVERIFY(!stored.contains(after.token.toLatin1()));
}

void TestServiceCommands::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no action") << QStringList { "user" };
    QTest::newRow("unknown action") << QStringList { "user", "rename", "lee" };
    QTest::newRow("add without a name") << QStringList { "user", "add" };
    QTest::newRow("two names") << QStringList { "user", "add", "lee", "kim" };
    QTest::newRow("list with a name") << QStringList { "user", "list", "lee" };
    QTest::newRow("bad name") << QStringList { "user", "add", "lee kim" };
    // One repeated letter, so that the length is the only thing wrong with the name.
    QTest::newRow("name too long") << QStringList { "user", "add", QString(65, u'n') };
    QTest::newRow("channel not a number")
        << QStringList { "user", "add", "lee", "--channels", "01,x" };
    QTest::newRow("empty channel") << QStringList { "user", "add", "lee", "--channels", "01,,02" };
    QTest::newRow("channels without a value") << QStringList { "user", "add", "lee", "--channels" };
    QTest::newRow("administrator with channels")
        << QStringList { "user", "add", "ada", "--admin", "--channels", "01" };
    QTest::newRow("channels to passwd")
        << QStringList { "user", "passwd", "lee", "--channels", "01" };
    // Other users of a machine can often read a command line in the process list, so a password is
    // not taken from there.
    QTest::newRow("password as an option")
        << QStringList { "user", "add", "lee", "--password", "x" };
    QTest::newRow("database without a value") << QStringList { "user", "list", "--database" };
    QTest::newRow("bad server address")
        << QStringList { "user", "list", "--database", "postgresql://u@h/d?bad" };
    QTest::newRow("audit: bad time") << QStringList { "audit", "--since", "yesterday" };
    // The form is right but February has no 30th, so checking the pattern alone would not catch
    // it.
    QTest::newRow("audit: no such day") << QStringList { "audit", "--since", "2027-02-30" };
    QTest::newRow("audit: argument") << QStringList { "audit", "lee" };
    QTest::newRow("audit: unknown option") << QStringList { "audit", "--from", "2027-01-01" };
}

void TestServiceCommands::usageErrors()
{
    QFETCH(QStringList, arguments);
    // Shared by all rows, which works because no row may make it. Were one to do so, the rows
    // after it would fail as well.
    const QString database = m_folder.filePath(QStringLiteral("never-made.sqlite"));
    // The database goes first, so that an option left without its value stays so.
    const Run run
        = tool(arguments.mid(0, 1) + QStringList { "--database=" + database } + arguments.mid(1),
            kLeePassword + '\n');
    // Status 2 marks a mistake in the command line. The missing file below shows that the
    // arguments are judged before a database is made.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.startsWith("melkrado "));
    QVERIFY(!QFile::exists(database));
}

void TestServiceCommands::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("said");
    // A lone line end is an empty password, and so is no input at all in the next row.
    QTest::newRow("empty password")
        << QStringList { "user", "add", "kim" } << QByteArray("\n") << QByteArray("empty");
    QTest::newRow("no input") << QStringList { "user", "add", "kim" } << QByteArray()
                              << QByteArray("empty");
    QTest::newRow("password too long")
        << QStringList { "user", "add", "kim" } << QByteArray(1025, 'p') << QByteArray("longer");
    // The byte 0xff occurs in no valid UTF-8 text.
    QTest::newRow("password not UTF-8")
        << QStringList { "user", "add", "kim" } << QByteArray("p\xff\n") << QByteArray("UTF-8");
    // failures() adds lee before each row, so here the name is taken, while kim in the other rows
    // has no account.
    QTest::newRow("name in use") << QStringList { "user", "add", "lee" } << QByteArray("x\n")
                                 << QByteArray("already");
    QTest::newRow("passwd of nobody")
        << QStringList { "user", "passwd", "kim" } << QByteArray("x\n") << QByteArray("no account");
    QTest::newRow("remove nobody")
        << QStringList { "user", "remove", "kim" } << QByteArray() << QByteArray("no account");
    QTest::newRow("empty new password")
        << QStringList { "user", "passwd", "lee" } << QByteArray("\r\n") << QByteArray("empty");
}

void TestServiceCommands::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, said);
    // Each row gets a database of its own holding just lee, so the counts below do not depend on
    // the rows before.
    const QStringList at = { QStringLiteral("--database"), freshDatabase("sqlite") };
    done(QStringList { "user", "add", "lee" } + at, kLeePassword);
    const Run run = tool(arguments + at, input);
    // The command line is well formed, so the status is 1 and not the 2 of usageErrors().
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("melkrado user: ") && run.err.contains(said), run.err.constData());
    // Nothing changed: lee keeps the password, kim was not made, the trail holds the one add.
    QCOMPARE(done(QStringList { "user", "list" } + at), QByteArray("lee\tlistener\t\n"));
    QCOMPARE(Rows(done(QStringList { "audit" } + at)).size(), 1);
}

void TestServiceCommands::foreignDatabaseIsLeftAsItIs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("add") << QStringList { "user", "add", "ada", "--admin" };
    QTest::newRow("passwd") << QStringList { "user", "passwd", "ada" };
    QTest::newRow("remove") << QStringList { "user", "remove", "ada" };
    QTest::newRow("list") << QStringList { "user", "list" };
    QTest::newRow("audit") << QStringList { "audit" };
}

void TestServiceCommands::foreignDatabaseIsLeftAsItIs()
{
    QFETCH(QStringList, arguments);
    // The rows use the same file name, so the file of the row before is removed first; CREATE
    // TABLE would fail on it.
    const QString path = m_folder.filePath(QStringLiteral("foreign.sqlite"));
    QFile::remove(path);
    // The table has the name of one of the service's tables but belongs to something else. It is
    // made with the sqlite3 program, which must be on the PATH.
    QVERIFY(QProcess::execute(QStringLiteral("sqlite3"),
                { path,
                    QStringLiteral("CREATE TABLE accounts (name TEXT, password TEXT);"
                                   " INSERT INTO accounts VALUES ('ada', 'plain');") })
        == 0);
    // The mode sqlite3 gives the file depends on the umask. Setting it to owner only rules the
    // mode out as the reason for a refusal.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    const QByteArray before = ReadAll(path);
    const Run run = tool(arguments + QStringList { "--database", path }, kAdaPassword + '\n');
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(!run.err.isEmpty(), run.err.constData());
    QCOMPARE(ReadAll(path), before);
    // SQLite keeps these two files beside a database it writes to. Finding neither shows that no
    // write was left half done.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void TestServiceCommands::foreignServerDatabaseIsLeftAsItIs()
{
    const QString address = freshDatabase(QStringLiteral("postgresql"));
    {
        // The block closes this connection before the tool runs. Dropping the schema with CASCADE
        // takes the index along, so a single foreign table is all that remains.
        auto db = std::make_unique<IndexDatabase>(ParseIndexLocation(address).location);
        QVERIFY(db->open().ok());
        QVERIFY(db->exec(QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public;"
                                        " CREATE TABLE accounts (name TEXT)"))
                    .ok());
    }
    const Run run = tool({ "user", "add", "ada", "--admin", "--database", address }, "pw\n");
    QCOMPARE(run.exitCode, 1);
    IndexLocation location = ParseIndexLocation(address).location;
    IndexDatabase db(location);
    // Opening reports Refused, yet the connection can still be queried, which the count below
    // relies on.
    QCOMPARE(int(db.open(IndexDatabase::Access::Read).code), int(IndexResult::Refused));
    QSqlQuery q = db.query();
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"))
        && q.next());
    // The one table is the foreign one, so the refused command added none.
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestServiceCommands::readersWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("list") << QStringList { "user", "list" };
    QTest::newRow("audit") << QStringList { "audit", "--user", "lee" };
}

void TestServiceCommands::readersWriteNothing()
{
    QFETCH(QStringList, arguments);
    // An index without the service's tables: nothing to list, and nothing made.
    const QString path = freshDatabase(QStringLiteral("sqlite"));
    {
        // Opening makes the index file, and the end of the block closes it, so that the bytes read
        // next are its final state.
        IndexDatabase index(ParseIndexLocation(path).location);
        QVERIFY(index.open().ok());
    }
    const QByteArray before = ReadAll(path);
    const Run run = tool(arguments + QStringList { "--database", path });
    // An index without accounts is an empty list and not an error.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(ReadAll(path), before);
    IndexDatabase db(ParseIndexLocation(path).location);
    // Starts as true, so that the false checked below must have been set by the call. With false
    // as its second argument the call looks for the tables without making them.
    bool present = true;
    QVERIFY(OpenServiceDatabase(db, false, &present).ok());
    QVERIFY(!present);
    // An index not made at all is told, not made.
    const QString none = m_folder.filePath(QStringLiteral("none.sqlite"));
    const Run missing = tool(arguments + QStringList { "--database", none });
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(!QFile::exists(none));
}

void TestServiceCommands::auditFieldsAreEscaped()
{
    const QString database = freshDatabase(QStringLiteral("sqlite"));
    {
        // Rows are appended directly because no command could bring such characters in. The block
        // closes the database before the tool reads it.
        const auto db = open(database);
        AuditTrail trail(*db);
        QVERIFY(trail
                    .append(AuditAction::LoginFailed, QStringLiteral("a\tb"), QStringLiteral("::1"),
                        QStringLiteral("line\nbreak \\ \x01"))
                    .ok());
        QVERIFY(trail.append(AuditAction::Play, QStringLiteral("lee"), QStringLiteral("::1"), {}, 9)
                    .ok());
    }
    const QList<QByteArrayList> rows = Rows(done({ "audit", "--database", database }));
    QCOMPARE(rows.size(), 2);
    // A tab comes out as \t, a newline as \n, a backslash doubled and the byte 1 as \x01. Printed
    // raw, the tab would split the name into two cells and the newline would split the row.
    QCOMPARE(rows.at(0).mid(1),
        QByteArrayList({ "a\\tb", "::1", "login-failed", "", "line\\nbreak \\\\ \\x01" }));
    // The 9 given as last argument of append() is the fifth cell. The first row was written
    // without one and leaves that cell empty.
    QCOMPARE(rows.at(1).mid(1), QByteArrayList({ "lee", "::1", "play", "9", "" }));
    // The filter takes the name as it is stored, with a real tab, and not in the escaped form that
    // is printed.
    QCOMPARE(Rows(done({ "audit", "--database", database, "--user", "a\tb" })).size(), 1);
}

void TestServiceCommands::defaultDatabaseIsThePerUserIndex()
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the environment of the child processes is changed. XDG_DATA_HOME has to go, since it
    // would win over the folder below HOME and lead the tool to the real data of the user running
    // the test.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    const Run added
        = ToolRun::MelkradoWithInput({ "user", "add", "ada", "--admin" }, "pw\n", environment);
    QCOMPARE(added.exitCode, 0);
    const QString file = home.filePath(QStringLiteral(".local/share/Melkrado/melkrado/"
                                                      "archive-index.sqlite"));
    QVERIFY(QFile::exists(file));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(file).constData(), &info) == 0);
    // The mask drops the file type from the mode. What is left must be read and write for the
    // owner alone.
    QCOMPARE(info.st_mode & 0777, 0600u);
    // Run again without --database, the tool must find the file that the first run made.
    const Run listed = ToolRun::MelkradoWithInput({ "user", "list" }, {}, environment);
    QCOMPARE(listed.out, QByteArray("ada\tadministrator\t\n"));
}

QTEST_APPLESS_MAIN(TestServiceCommands)
#include "test_servicecommands.moc"

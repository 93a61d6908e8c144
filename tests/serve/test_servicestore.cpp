/*
 * Exercises the tables that the service keeps beside the index: their layout version, the accounts
 * with their passwords and channels, and the audit trail. A test takes an empty store with these
 * tables already in place, changes it through AccountStore or AuditTrail, and checks the result
 * code, what is read back, or the raw tables and file bytes. Refusals matter as much as successes
 * here: a database that is too new or not the service's own must come out unchanged. Channel
 * rights and the search detail are checked as plain functions, without a database.
 */
#include "servicefixture.h"

#include "index/indexmark.h"
#include "index/indexschema.h"
#include "search/searchcriteria.h"
#include "serve/accountstore.h"
#include "serve/audittrail.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ServiceFixture;

namespace {

// The id is 0 because the account isn't stored yet; add() is not told an id by its callers here.
Account Listener(const QString &name, const QStringList &channels)
{
    return { 0, name, false, channels };
}

// The channel list stays empty, since an administrator with channels is refused as invalid.
Account Administrator(const QString &name)
{
    return { 0, name, true, {} };
}

// With the default filter this returns the whole trail, in the order it is read.
QList<AuditEntry> ReadTrail(AuditTrail &trail, const AuditFilter &filter = {})
{
    QList<AuditEntry> rows;
    const ServiceResult result
        = trail.read(filter, [&rows](const AuditEntry &entry) { rows.append(entry); });
    // The lambda exists because QVERIFY2 returns without a value on failure. The rows read so far
    // are returned even then.
    [&] { QVERIFY2(result.ok(), qPrintable(result.message)); }();
    return rows;
}

// Returns -1 if the table is missing or has no row, so a test can also use it to show that the
// table does not exist.
int ServiceVersion(IndexDatabase &db)
{
    QSqlQuery q = db.query();
    return q.exec(QStringLiteral("SELECT version FROM service_schema")) && q.next()
        ? q.value(0).toInt()
        : -1;
}

} // namespace

// The slots with a _data partner run once per row, mostly once per backend. One without a partner
// runs once, either on SQLite or without a store.
class TestServiceStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_backends.startPostgreSql(); }

    void tablesKeepTheirOwnVersion_data() { AddBackendRows(); }
    void tablesKeepTheirOwnVersion();
    void newerTablesAreRefusedAndKept_data() { AddBackendRows(); }
    void newerTablesAreRefusedAndKept();
    void readerFindsNoTablesAndMakesNone_data() { AddBackendRows(); }
    void readerFindsNoTablesAndMakesNone();
    void foreignDatabaseIsLeftAsItIs();

    void accountsAreAddedAndListed_data() { AddBackendRows(); }
    void accountsAreAddedAndListed();
    void badAccountsAreRefused_data();
    void badAccountsAreRefused();
    void passwordsAreChecked_data() { AddBackendRows(); }
    void passwordsAreChecked();
    void passwordChangeAndRemovalNameAnAccount_data() { AddBackendRows(); }
    void passwordChangeAndRemovalNameAnAccount();
    void channelsAreSeenAsGranted_data();
    void channelsAreSeenAsGranted();

    void auditRowsAreKeptAndFiltered_data() { AddBackendRows(); }
    void auditRowsAreKeptAndFiltered();
    void searchDetailNamesTheConditions();
    void noPasswordIsStoredInClear_data() { AddBackendRows(); }
    void noPasswordIsStoredInClear();

private:
    // Tests compare exact row counts, so the store must come without rows from earlier runs.
    std::unique_ptr<IndexDatabase> store(const QString &backend)
    {
        return m_backends.emptyStore(backend, m_folder.path());
    }

    ServiceBackends m_backends;
    QTemporaryDir m_folder;
    // Nothing sets this clock back between tests, so a test must take its start from now() and not
    // assume a fixed time.
    TestClock m_clock;
};

void TestServiceStore::tablesKeepTheirOwnVersion()
{
    QFETCH(QString, backend);
    const auto db = store(backend);
    // Two versions live in one database: this one for the service's tables, and the index's own in
    // its mark. Raising one must not disturb the other.
    QCOMPARE(ServiceVersion(*db), kServiceSchemaVersion);
    // The index's mark and layout are the index's alone.
    IndexMark mark;
    QVERIFY(ReadIndexMark(*db, &mark).ok());
    // The index must still recognise the database as its own, although foreign tables now stand
    // beside its own.
    QCOMPARE(int(mark.state), int(IndexMark::Ours));
    QCOMPARE(mark.version, kIndexSchemaVersion);
    // Preparing again changes nothing and keeps the accounts.
    QVERIFY(AccountStore(*db).add(Administrator(QStringLiteral("ada")), QStringLiteral("pw")).ok());
    // Each opening for writing may prepare the tables again, so doing it twice must not recreate
    // them. The account added just before would be lost if it did.
    QVERIFY(PrepareServiceTables(*db).ok());
    QList<Account> accounts;
    QVERIFY(AccountStore(*db).list(&accounts).ok());
    QCOMPARE(accounts.size(), 1);
}

void TestServiceStore::newerTablesAreRefusedAndKept()
{
    QFETCH(QString, backend);
    const auto db = store(backend);
    // Stands in for a database written by a later program, whose layout this one can't know.
    QVERIFY(db->exec(QStringLiteral("UPDATE service_schema SET version = 99")).ok());
    const ServiceResult prepared = PrepareServiceTables(*db);
    QCOMPARE(int(prepared.code), int(ServiceResult::Refused));
    // The message has to name the layout found, so that the reader learns why the database was
    // refused.
    QVERIFY2(prepared.message.contains(QLatin1String("layout 99")), qPrintable(prepared.message));
    bool present = true;
    // Reading is refused just like preparing: unknown columns could be misread as well as
    // overwritten.
    QCOMPARE(int(ReadServiceTables(*db, &present).code), int(ServiceResult::Refused));
    // Still 99, so the refusal did not stamp the older version over the newer one.
    QCOMPARE(ServiceVersion(*db), 99);
}

void TestServiceStore::readerFindsNoTablesAndMakesNone()
{
    QFETCH(QString, backend);
    const auto index = m_backends.emptyStore(backend, m_folder.path());
    // Dropping this one table is enough to count as having no service tables, whatever others
    // remain. It is the table that holds the version.
    QVERIFY(index->exec(QStringLiteral("DROP TABLE service_schema")).ok());
    IndexDatabase reader(index->location());
    bool present = true;
    // Opening with false must not create anything. Missing tables are no failure: the result is
    // ok(), and "present", which starts as true, has to be set to false.
    const ServiceResult opened = OpenServiceDatabase(reader, false, &present);
    QVERIFY2(opened.ok(), qPrintable(opened.message));
    QVERIFY(!present);
    // Asked over the first connection, so it shows the database itself and not just the reader's
    // view.
    QCOMPARE(ServiceVersion(*index), -1);
}

// Runs on a SQLite file alone, because it compares the file byte for byte.
void TestServiceStore::foreignDatabaseIsLeftAsItIs()
{
    const QString path = m_folder.filePath(QStringLiteral("foreign.sqlite"));
    {
        // The block destroys the connection's handle before removeDatabase() is called. Qt warns
        // that the connection is still in use if a handle is left.
        QSqlDatabase foreign = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
        foreign.setDatabaseName(path);
        QVERIFY(foreign.open());
        // The table shares its name with one of the service's but has other columns, so a table's
        // name alone must not pass for ownership.
        QVERIFY(QSqlQuery(foreign).exec(QStringLiteral("CREATE TABLE accounts (x TEXT)")));
        foreign.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    IndexLocation location;
    location.filePath = path;
    IndexDatabase db(location);
    bool present = true;
    // Refused although the call asks to prepare the tables, which makes this the case where a
    // write would be most likely.
    QCOMPARE(int(OpenServiceDatabase(db, true, &present).code), int(ServiceResult::Refused));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // SQLite puts a -wal file beside a database in write-ahead mode. Its absence shows that the
    // file wasn't switched to that mode before the refusal.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
}

void TestServiceStore::accountsAreAddedAndListed()
{
    QFETCH(QString, backend);
    const auto db = store(backend);
    AccountStore accounts(*db, m_clock.clock());
    QVERIFY(
        accounts.add(Administrator(QStringLiteral("root.admin")), QStringLiteral("s3cret")).ok());
    // The channels are given unsorted and with "02" twice; they must come back as 01, 02. Spaces
    // around the password are no reason to refuse it.
    const ServiceResult added
        = accounts.add(Listener(QStringLiteral("lee"),
                           { QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("02") }),
            QStringLiteral(" spaced pass "));
    QVERIFY2(added.ok(), qPrintable(added.message));
    // A taken name is reported as Exists, a code of its own, and the first account must keep its
    // channels, as the list below shows.
    QCOMPARE(int(accounts.add(Listener(QStringLiteral("lee"), {}), QStringLiteral("x")).code),
        int(ServiceResult::Exists));
    QList<Account> listed;
    QVERIFY(accounts.list(&listed).ok());
    QCOMPARE(listed.size(), 2);
    // The list is ordered by name: lee comes first although root.admin was added before.
    QCOMPARE(listed.at(0).name, QStringLiteral("lee"));
    QCOMPARE(listed.at(0).role(), QStringLiteral("listener"));
    QCOMPARE(listed.at(0).channels, QStringList({ QStringLiteral("01"), QStringLiteral("02") }));
    QCOMPARE(listed.at(1).name, QStringLiteral("root.admin"));
    QCOMPARE(listed.at(1).role(), QStringLiteral("administrator"));
    std::optional<Account> found;
    QVERIFY(accounts.findById(listed.at(0).id, &found).ok());
    QVERIFY(found && found->name == QLatin1String("lee"));
    // "found" still holds lee from the lookup above, so find() must clear it when nothing matches.
    QVERIFY(accounts.find(QStringLiteral("LEE"), &found).ok());
    QVERIFY(!found); // names are exact
}

// Each row breaks one rule and keeps the other values valid, so a refusal can be put down to that
// rule. An empty channel list is fine for a listener and appears in the name rows for that reason.
void TestServiceStore::badAccountsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QString>("password");
    const QString pw = QStringLiteral("pw");
    QTest::newRow("empty name") << QString() << false << QStringList() << pw;
    // One character over the longest name allowed, which is 64.
    QTest::newRow("name too long") << QString(65, u'a') << false << QStringList() << pw;
    // A leading dash would let a name be taken for an option on a command line.
    QTest::newRow("name like an option") << QStringLiteral("-x") << false << QStringList() << pw;
    QTest::newRow("space in name") << QStringLiteral("a b") << false << QStringList() << pw;
    QTest::newRow("tab in name") << QStringLiteral("a\tb") << false << QStringList() << pw;
    QTest::newRow("quote in name") << QStringLiteral("a'b") << false << QStringList() << pw;
    QTest::newRow("channel not a number")
        << QStringLiteral("lee") << false << QStringList { QStringLiteral("x1") } << pw;
    QTest::newRow("empty channel")
        << QStringLiteral("lee") << false << QStringList { QString() } << pw;
    // An administrator sees every channel anyway, so a list would suggest a limit that doesn't
    // hold.
    QTest::newRow("administrator with channels")
        << QStringLiteral("ada") << true << QStringList { QStringLiteral("01") } << pw;
    QTest::newRow("empty password") << QStringLiteral("lee") << false << QStringList() << QString();
}

void TestServiceStore::badAccountsAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, administrator);
    QFETCH(QStringList, channels);
    QFETCH(QString, password);
    const auto db = store(QStringLiteral("sqlite"));
    AccountStore accounts(*db);
    const ServiceResult added = accounts.add({ 0, name, administrator, channels }, password);
    // Invalid input has its own code, apart from Exists and NotFound, and comes with a message to
    // show.
    QCOMPARE(int(added.code), int(ServiceResult::Invalid));
    QVERIFY(!added.message.isEmpty());
    QList<Account> listed;
    QVERIFY(accounts.list(&listed).ok());
    // A refused account must leave nothing behind, not even a row without its channels or
    // password.
    QVERIFY(listed.isEmpty());
}

void TestServiceStore::passwordsAreChecked()
{
    QFETCH(QString, backend);
    const auto db = store(backend);
    AccountStore accounts(*db);
    QVERIFY(accounts
                .add(Listener(QStringLiteral("lee"), { QStringLiteral("01") }),
                    QStringLiteral("pässwörd"))
                .ok());
    // Only the first pair may be granted. The others differ by a trailing space, an empty
    // password, the case of the name, or a name that isn't there. The umlauts make sure that text
    // beyond ASCII survives hashing and comparison.
    const struct {
        const char *name;
        const char *password;
        bool granted;
    } cases[] = { { "lee", "pässwörd", true }, { "lee", "pässwörd ", false }, { "lee", "", false },
        { "Lee", "pässwörd", false }, { "nobody", "pässwörd", false } };
    for (const auto &c : cases) {
        std::optional<Account> account;
        const ServiceResult checked = accounts.checkPassword(
            QString::fromUtf8(c.name), QString::fromUtf8(c.password), &account);
        // A wrong password is an ok() result with no account; an error code is kept for a check
        // that could not be made.
        QVERIFY2(checked.ok(), qPrintable(checked.message));
        QCOMPARE(account.has_value(), c.granted);
        if (c.granted)
            QCOMPARE(account->channels, QStringList { QStringLiteral("01") });
    }
}

void TestServiceStore::passwordChangeAndRemovalNameAnAccount()
{
    QFETCH(QString, backend);
    const auto db = store(backend);
    AccountStore accounts(*db);
    QVERIFY(
        accounts
            .add(Listener(QStringLiteral("lee"), { QStringLiteral("01") }), QStringLiteral("old"))
            .ok());
    // An unknown name must be reported, or a mistyped one would look like a successful change.
    QCOMPARE(int(accounts.setPassword(QStringLiteral("kim"), QStringLiteral("new")).code),
        int(ServiceResult::NotFound));
    QCOMPARE(int(accounts.setPassword(QStringLiteral("lee"), QString()).code),
        int(ServiceResult::Invalid));
    QVERIFY(accounts.setPassword(QStringLiteral("lee"), QStringLiteral("new")).ok());
    std::optional<Account> account;
    // The old password has to stop working, not merely be joined by the new one.
    QVERIFY(accounts.checkPassword(QStringLiteral("lee"), QStringLiteral("old"), &account).ok());
    QVERIFY(!account);
    QVERIFY(accounts.checkPassword(QStringLiteral("lee"), QStringLiteral("new"), &account).ok());
    QVERIFY(account);
    QCOMPARE(int(accounts.remove(QStringLiteral("kim")).code), int(ServiceResult::NotFound));
    QVERIFY(accounts.remove(QStringLiteral("lee")).ok());
    QVERIFY(accounts.find(QStringLiteral("lee"), &account).ok());
    QVERIFY(!account);
    QSqlQuery q = db->query();
    // Only lee had channels, so any row left here would belong to the removed account. Should its
    // id be given out again, the new holder would inherit those channels.
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM account_channels")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The name can be given again, to a new account.
    QVERIFY(accounts.add(Listener(QStringLiteral("lee"), {}), QStringLiteral("third")).ok());
    QVERIFY(accounts.find(QStringLiteral("lee"), &account).ok());
    // The new lee was given no channels and must not show the "01" of the old one.
    QVERIFY(account && account->channels.isEmpty());
}

// Channels are compared as text, not as numbers: "2" does not match a granted "02", nor does " 01"
// match "01". An administrator needs no grant, and even sees entries that have no channel.
void TestServiceStore::channelsAreSeenAsGranted_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("seen");
    const QStringList two = { QStringLiteral("01"), QStringLiteral("02") };
    QTest::newRow("granted") << false << two << QStringLiteral("02") << true;
    QTest::newRow("not granted") << false << two << QStringLiteral("03") << false;
    QTest::newRow("same number, other text") << false << two << QStringLiteral("2") << false;
    QTest::newRow("with spaces") << false << two << QStringLiteral(" 01") << false;
    QTest::newRow("listener without channels")
        << false << QStringList() << QStringLiteral("01") << false;
    // Entries without a channel stay hidden from a listener, as no grant can cover them.
    QTest::newRow("empty channel") << false << two << QString() << false;
    QTest::newRow("administrator") << true << QStringList() << QStringLiteral("17") << true;
    QTest::newRow("administrator, no channel") << true << QStringList() << QString() << true;
}

void TestServiceStore::channelsAreSeenAsGranted()
{
    QFETCH(bool, administrator);
    QFETCH(QStringList, granted);
    QFETCH(QString, channel);
    QFETCH(bool, seen);
    QCOMPARE(MaySeeChannel({ 1, QStringLiteral("lee"), administrator, granted }, channel), seen);
}

// Writes one row at the start and two a second later, then reads them back whole, by time, by
// account and by both.
void TestServiceStore::auditRowsAreKeptAndFiltered()
{
    QFETCH(QString, backend);
    const auto db = store(backend);
    AuditTrail trail(*db, m_clock.clock());
    const qint64 start = m_clock.now();
    QVERIFY(trail
                .append(AuditAction::Search, QStringLiteral("lee"), QStringLiteral("::1"),
                    QStringLiteral("channel=01 count=3"))
                .ok());
    m_clock.advance(1000);
    QVERIFY(
        trail.append(AuditAction::Play, QStringLiteral("lee"), QStringLiteral("::1"), {}, 42).ok());
    QVERIFY(trail
                .append(AuditAction::Download, QStringLiteral("kim"), QStringLiteral("10.0.0.2"),
                    QStringLiteral("tab\there"), 7)
                .ok());
    const QList<AuditEntry> all = ReadTrail(trail);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0).timeMs, start);
    QCOMPARE(all.at(0).action, QStringLiteral("search"));
    QCOMPARE(all.at(0).detail, QStringLiteral("channel=01 count=3"));
    // A search concerns no single recording, so the id is absent rather than 0.
    QVERIFY(!all.at(0).recordingId);
    QCOMPARE(all.at(1).action, QStringLiteral("play"));
    QCOMPARE(all.at(1).recordingId, std::optional<qint64>(42));
    QCOMPARE(all.at(2).peer, QStringLiteral("10.0.0.2"));
    // The tab comes back as it went in: the trail stores text unchanged, so whoever prints it as
    // columns must deal with such characters.
    QCOMPARE(all.at(2).detail, QStringLiteral("tab\there"));
    AuditFilter since;
    // The bound is inclusive. Two rows carry exactly start + 1000 and both are returned.
    since.sinceMs = start + 1000;
    QCOMPARE(ReadTrail(trail, since).size(), 2);
    AuditFilter ofKim;
    ofKim.account = QStringLiteral("kim");
    const QList<AuditEntry> kim = ReadTrail(trail, ofKim);
    QCOMPARE(kim.size(), 1);
    QCOMPARE(kim.at(0).action, QStringLiteral("download"));
    // Both conditions must hold together. Kim's only row is from start + 1000, before the new
    // bound, so nothing is left.
    ofKim.sinceMs = start + 2000;
    QVERIFY(ReadTrail(trail, ofKim).isEmpty());
}

// Conditions are written in a fixed order with the hit count last, and a flag such as "local"
// appears as a bare word.
void TestServiceStore::searchDetailNamesTheConditions()
{
    CriteriaInput input;
    input.channel = QStringLiteral("02");
    input.dialPart = QStringLiteral("5512");
    input.rangeStart = QDateTime(QDate(2027, 1, 4), QTime(0, 0));
    input.rangeEnd = QDateTime(QDate(2027, 1, 5), QTime(0, 0));
    input.includeLocal = input.includeIncoming = true;
    QCOMPARE(SearchAuditDetail(MakeCriteria(input), 12),
        QStringLiteral("channel=02 number=5512 from=2027-01-04 00:00:00 to=2027-01-05 00:00:00"
                       " local incoming count=12"));
    // The criteria are built anew from the changed input. A count of 0 is a valid search result
    // and is passed here.
    input.minimumDuration = QTime(0, 1, 30);
    QVERIFY(
        SearchAuditDetail(MakeCriteria(input), 0).contains(QLatin1String("min-duration=00:01:30")));
}

void TestServiceStore::noPasswordIsStoredInClear()
{
    QFETCH(QString, backend);
    const auto db = store(backend);
    AccountStore accounts(*db);
    // Long, distinctive strings, so that a hit in the stored data can't be a coincidence.
    const QString first = QStringLiteral("first-Secret-4711");
    const QString second = QStringLiteral("second-Secret-0815");
    QVERIFY(accounts.add(Administrator(QStringLiteral("ada")), first).ok());
    // Both ways of storing a password are covered, add() and setPassword().
    QVERIFY(accounts.setPassword(QStringLiteral("ada"), second).ok());
    const QByteArray stored = StoredText(*db);
    // Shows first that the dump really contains the password column. Without this, an empty dump
    // would pass the two checks below.
    QVERIFY(stored.contains("$argon2id$"));
    QVERIFY(!stored.contains(first.toUtf8()));
    QVERIFY(!stored.contains(second.toUtf8()));
    const QByteArray bytes = FileBytes(*db);
    QCOMPARE(bytes.contains("argon2id"), !db->isPostgreSql());
    // The replaced password is sought in the file as well, because SQLite can leave old content in
    // freed space that no query shows.
    QVERIFY(!bytes.contains(first.toUtf8()));
    QVERIFY(!bytes.contains(second.toUtf8()));
}

QTEST_APPLESS_MAIN(TestServiceStore)
#include "test_servicestore.moc"

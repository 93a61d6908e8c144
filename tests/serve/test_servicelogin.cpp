/*
 * Exercises session tokens, session expiry, the throttle on failed logins and the audit rows that
 * logins leave behind. The token and throttle rule tests call plain functions; the others build a
 * store holding the single account lee, drive SessionStore or ServiceLogin over it, and check the
 * outcome handed back or the tables themselves. Time comes from a test clock that moves only when
 * a test advances it, so a limit can be met to the millisecond. Tests count rows and failures, so
 * each run needs a fresh store and a clock set back to its start.
 */
#include "servicefixture.h"

#include "serve/loginthrottle.h"
#include "serve/servicelogin.h"
#include "serve/sessiontoken.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ServiceFixture;

namespace {

// In milliseconds, the unit of the test clock and of the session limits it is subtracted from.
constexpr qint64 kMinute = 60 * 1000;

const QString kPassword = QStringLiteral("correct-Horse-42");

// Flattens the trail to lines such as "login lee", in the order read() delivers the rows, so that
// a whole history can be compared with one list.
QStringList Actions(AuditTrail &trail)
{
    QStringList actions;
    const ServiceResult read = trail.read(
        {}, [&actions](const AuditEntry &row) { actions.append(row.action + u' ' + row.account); });
    // QVERIFY2 leaves its function with a bare return on failure, which a function returning a
    // value can't contain. The lambda gives it a void function to leave; the failure is still
    // recorded, but the helper carries on and returns what it has.
    [&] { QVERIFY2(read.ok(), qPrintable(read.message)); }();
    return actions;
}

} // namespace

// Qt Test runs the private slots as tests. A slot with the same name plus _data supplies the rows,
// and its test runs once for each row. AddBackendRows() fills the "backend" column that the tests
// fetch, so a new test on a store needs such a _data slot too.
class TestServiceLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_backends.startPostgreSql(); }
    // Runs before every test function and every data row, so time advanced by one row can't expire
    // sessions or waits in the next.
    void init() { m_clock = TestClock(); }

    void tokensAreRandomAndKeptHashed();
    void malformedTokensHaveNoHash_data();
    void malformedTokensHaveNoHash();
    void sessionsExpire_data();
    void sessionsExpire();
    void frequentUseIsMarkedOnceAMinute_data() { AddBackendRows(); }
    void frequentUseIsMarkedOnceAMinute();
    void sessionsEnd_data() { AddBackendRows(); }
    void sessionsEnd();
    void passwordChangeEndsSessions_data() { AddBackendRows(); }
    void passwordChangeEndsSessions();

    void throttleRule_data();
    void throttleRule();
    void loginRefusalTellsNothing_data() { AddBackendRows(); }
    void loginRefusalTellsNothing();
    void failuresSlowTheNameDown_data() { AddBackendRows(); }
    void failuresSlowTheNameDown();
    void failuresSlowThePeerDown_data() { AddBackendRows(); }
    void failuresSlowThePeerDown();
    void throttleOutlivesTheService_data() { AddBackendRows(); }
    void throttleOutlivesTheService();

    void loginsAndLogoutsAreAudited_data() { AddBackendRows(); }
    void loginsAndLogoutsAreAudited();
    void noTokenIsStored_data() { AddBackendRows(); }
    void noTokenIsStored();

private:
    // Gives back a store with one listener, lee, who may see channel 01 and logs in with
    // kPassword. The id passed to add() is a mere 0; the real one is looked up afterwards, for
    // tests that open sessions by account id.
    std::unique_ptr<IndexDatabase> storeWithLee(const QString &backend, qint64 *leeId = nullptr)
    {
        auto db = m_backends.emptyStore(backend, m_folder.path());
        AccountStore accounts(*db, m_clock.clock());
        const ServiceResult added = accounts.add(
            { 0, QStringLiteral("lee"), false, { QStringLiteral("01") } }, kPassword);
        [&] { QVERIFY2(added.ok(), qPrintable(added.message)); }();
        std::optional<Account> lee;
        (void)accounts.find(QStringLiteral("lee"), &lee);
        // An id of 0 means that lee was not found.
        if (leeId)
            *leeId = lee ? lee->id : 0;
        return db;
    }

    // Checks that the call itself worked and leaves the judgement to the caller: a refused or
    // throttled login is still an ok() result, told apart by the outcome's code. Calls that name
    // no peer share one address, so their failures count against that address as well as the name.
    LoginOutcome logIn(ServiceLogin &login, const QString &name, const QString &password,
        const QString &peer = QStringLiteral("192.0.2.1"))
    {
        LoginOutcome outcome;
        const ServiceResult result = login.logIn(name, password, peer, &outcome);
        [&] { QVERIFY2(result.ok(), qPrintable(result.message)); }();
        return outcome;
    }

    ServiceBackends m_backends;
    QTemporaryDir m_folder;
    TestClock m_clock;
};

void TestServiceLogin::tokensAreRandomAndKeptHashed()
{
    const QString first = NewSessionToken();
    const QString second = NewSessionToken();
    // 64 lower-case digits carry 32 random bytes.
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}$"));
    QVERIFY(form.match(first).hasMatch());
    QVERIFY(first != second);
    const QByteArray hash = SessionTokenHash(first);
    QCOMPARE(hash.size(), 32);
    // The same token must hash alike each time, or a stored session could never be found again
    // from the token its holder presents.
    QCOMPARE(SessionTokenHash(first), hash);
    QVERIFY(SessionTokenHash(second) != hash);
    // The token's digits are decoded to bytes and the first 8 are sought in the hash. This rules
    // out a "hash" that merely stores the decoded token, which would also have 32 bytes.
    QVERIFY(!hash.contains(QByteArray::fromHex(first.toLatin1()).left(8)));
}

// The lengths 63 and 65 lie on either side of the valid 64. Upper case is a row of its own because
// fromHex() would decode it: a token has one accepted spelling.
void TestServiceLogin::malformedTokensHaveNoHash_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QString(63, u'a');
    QTest::newRow("long") << QString(65, u'a');
    QTest::newRow("upper case") << QString(64, u'A');
    QTest::newRow("not hexadecimal") << QString(64, u'g');
}

void TestServiceLogin::malformedTokensHaveNoHash()
{
    QFETCH(QString, token);
    QVERIFY(SessionTokenHash(token).isEmpty());
}

void TestServiceLogin::sessionsExpire_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<qint64>>("requestsAfter"); // ms since the previous request
    QTest::addColumn<bool>("live");
    // The rows are derived from the default limits, so the idle cases follow a change there. The
    // lifetime cases are fixed at 12 hours and don't.
    const SessionLimits limits;
    for (const char *backend : kBackends) {
        const QString name = QString::fromLatin1(backend);
        // The limit itself still counts as live; the next row goes one millisecond further and
        // expects the end.
        QTest::addRow("%s: used within the idle limit", backend)
            << name << QList<qint64> { limits.idleMs } << true;
        QTest::addRow("%s: idle past the limit", backend)
            << name << QList<qint64> { limits.idleMs + 1 } << false;
        // Five gaps, each a minute short of the limit, add up to far more than one idle period.
        // The session lives only if every request starts the idle time anew.
        QTest::addRow("%s: kept alive by use", backend)
            << name << QList<qint64>(5, limits.idleMs - kMinute) << true;
        // 12 hours in steps of 20 minutes, then one more request.
        QTest::addRow("%s: used past its lifetime", backend)
            << name << QList<qint64>(36, 20 * kMinute) + QList<qint64> { 1 } << false;
        // 36 steps of 20 minutes make 720 minutes, exactly 12 hours, and the session still
        // answers. The row above adds 1 ms and must find it ended, although it was never idle for
        // long.
        QTest::addRow("%s: at the end of its lifetime", backend)
            << name << QList<qint64>(36, 20 * kMinute) << true;
    }
}

// Plays the gaps of a row against one session. The expected state applies to the last request
// only.
void TestServiceLogin::sessionsExpire()
{
    QFETCH(QString, backend);
    QFETCH(QList<qint64>, requestsAfter);
    QFETCH(bool, live);
    qint64 lee = 0;
    const auto db = storeWithLee(backend, &lee);
    SessionStore sessions(*db, m_clock.clock());
    QString token;
    QVERIFY(sessions.open(lee, QStringLiteral("::1"), &token).ok());
    std::optional<Session> session;
    for (qsizetype i = 0; i < requestsAfter.size(); ++i) {
        m_clock.advance(requestsAfter.at(i));
        QVERIFY(sessions.resume(token, &session).ok());
        // Earlier requests must all find the session. Otherwise a row expecting an expired session
        // would also pass if it had ended too soon.
        if (i + 1 < requestsAfter.size())
            QVERIFY(session);
    }
    QCOMPARE(session.has_value(), live);
    if (live) {
        QCOMPARE(session->accountId, lee);
        QCOMPARE(session->peer, QStringLiteral("::1"));
        return;
    }
    // An expired session is gone, however the clock moves after.
    QSqlQuery q = db->query();
    // Nothing but open() and resume() has run here, so an empty table shows that the failed
    // resume() removed the row itself, without waiting for a sweep.
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sessions")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// Use is written to the store at most once a minute, which spares a write on each of many quick
// requests.
void TestServiceLogin::frequentUseIsMarkedOnceAMinute()
{
    QFETCH(QString, backend);
    qint64 lee = 0;
    const auto db = storeWithLee(backend, &lee);
    SessionStore sessions(*db, m_clock.clock());
    QString token;
    QVERIFY(sessions.open(lee, QStringLiteral("::1"), &token).ok());
    // Reads the column past SessionStore, as a resumed session need not show what was written.
    // There is one session, so no condition is needed. A failed query gives -1, which the last
    // comparison would catch, since it expects the clock's time.
    const auto storedUse = [&] {
        QSqlQuery q = db->query();
        return q.exec(QStringLiteral("SELECT used_ms FROM sessions")) && q.next()
            ? q.value(0).toLongLong()
            : -1;
    };
    const qint64 opened = storedUse();
    std::optional<Session> session;
    // Requests at seconds 1 to 59 must succeed and yet leave the stored time as it was. The one at
    // second 60 is the first to move it.
    for (int second = 1; second < 60; ++second) {
        m_clock.advance(1000);
        QVERIFY(sessions.resume(token, &session).ok() && session);
    }
    QCOMPARE(storedUse(), opened);
    m_clock.advance(1000);
    QVERIFY(sessions.resume(token, &session).ok() && session);
    QCOMPARE(storedUse(), m_clock.now());
}

void TestServiceLogin::sessionsEnd()
{
    QFETCH(QString, backend);
    qint64 lee = 0;
    const auto db = storeWithLee(backend, &lee);
    SessionStore sessions(*db, m_clock.clock());
    QString first, second, third;
    QVERIFY(sessions.open(lee, QStringLiteral("a"), &first).ok());
    QVERIFY(sessions.open(lee, QStringLiteral("b"), &second).ok());
    QVERIFY(sessions.open(lee, QStringLiteral("c"), &third).ok());
    qint64 ended = 0;
    // end() reports whose session it was through its second argument.
    QVERIFY(sessions.end(first, &ended).ok());
    QCOMPARE(ended, lee);
    std::optional<Session> session;
    QVERIFY(sessions.resume(first, &session).ok());
    QVERIFY(!session);
    // Ending one session leaves the account's others alone.
    QVERIFY(sessions.resume(second, &session).ok());
    QVERIFY(session);
    // Ending a token twice is no error. The id is set back to 0, so a caller can tell that nothing
    // happened and isn't misled by the earlier value.
    QVERIFY(sessions.end(first, &ended).ok());
    QCOMPARE(ended, 0); // nothing left to end
    QVERIFY(sessions.endAll(lee).ok());
    for (const QString &token : { second, third }) {
        QVERIFY(sessions.resume(token, &session).ok());
        QVERIFY(!session);
    }
    // Expired sessions are swept without a request.
    QVERIFY(sessions.open(lee, QStringLiteral("d"), &first).ok());
    // Puts "d" one millisecond past the idle limit, while "e" is opened after the jump and is
    // fresh. The sweep must tell the two apart.
    m_clock.advance(SessionLimits().idleMs + 1);
    QVERIFY(sessions.open(lee, QStringLiteral("e"), &second).ok());
    QVERIFY(sessions.endExpired().ok());
    QSqlQuery q = db->query();
    QVERIFY(q.exec(QStringLiteral("SELECT peer FROM sessions")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("e"));
    QVERIFY(!q.next());
}

void TestServiceLogin::passwordChangeEndsSessions()
{
    QFETCH(QString, backend);
    const auto db = storeWithLee(backend);
    ServiceLogin login(*db, m_clock.clock());
    const LoginOutcome first = logIn(login, QStringLiteral("lee"), kPassword);
    const LoginOutcome second = logIn(login, QStringLiteral("lee"), kPassword);
    QCOMPARE(int(first.code), int(LoginOutcome::Granted));
    // The change goes through the login's own account store, and no session is ended by hand: both
    // tokens must stop working as a result of setPassword() alone.
    QVERIFY(login.accounts().setPassword(QStringLiteral("lee"), QStringLiteral("new")).ok());
    std::optional<SessionIdentity> identity;
    for (const QString &token : { first.token, second.token }) {
        // A token without a session is an ok() result with an empty identity, not an error.
        QVERIFY(login.identify(token, &identity).ok());
        QVERIFY(!identity);
    }
    const LoginOutcome third = logIn(login, QStringLiteral("lee"), QStringLiteral("new"));
    QVERIFY(login.identify(third.token, &identity).ok());
    QVERIFY(identity && identity->account.name == QLatin1String("lee"));
    // Removing the account must end its sessions too, or a token would outlive the account it
    // stands for.
    QVERIFY(login.accounts().remove(QStringLiteral("lee")).ok());
    QVERIFY(login.identify(third.token, &identity).ok());
    QVERIFY(!identity);
}

// From the fourth failure on, the wait is 1000 ms doubled for each further one: the twelfth gives
// 1000 * 2^8 = 256000. The thirteenth would give 512000 and is held at 300000.
void TestServiceLogin::throttleRule_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<qint64>("delayMs");
    QTest::newRow("none") << 0 << qint64(0);
    QTest::newRow("three are free") << 3 << qint64(0);
    QTest::newRow("fourth") << 4 << qint64(1000);
    QTest::newRow("fifth doubles") << 5 << qint64(2000);
    QTest::newRow("twelfth") << 12 << qint64(256000);
    QTest::newRow("capped") << 13 << qint64(300000);
    // Doubling 100000 times would overflow any integer, so the cap has to hold without computing
    // the full power.
    QTest::newRow("far past the cap") << 100000 << qint64(300000);
}

void TestServiceLogin::throttleRule()
{
    QFETCH(int, failures);
    QFETCH(qint64, delayMs);
    QCOMPARE(ThrottleRule::delayAfter(failures), delayMs);
}

// A wrong password and an unknown name must give the same answer in every field, or logins could
// be used to find out which names exist.
void TestServiceLogin::loginRefusalTellsNothing()
{
    QFETCH(QString, backend);
    const auto db = storeWithLee(backend);
    ServiceLogin login(*db, m_clock.clock());
    const LoginOutcome wrongPassword = logIn(login, QStringLiteral("lee"), QStringLiteral("nope"));
    // Uses lee's correct password, so that only the name is wrong.
    const LoginOutcome unknownName = logIn(login, QStringLiteral("kim"), kPassword);
    for (const LoginOutcome &outcome : { wrongPassword, unknownName }) {
        QCOMPARE(int(outcome.code), int(LoginOutcome::Refused));
        QVERIFY(outcome.token.isEmpty());
        QCOMPARE(outcome.account.name, QString());
        QCOMPARE(outcome.retryAfterMs, qint64(0));
    }
    // Two failures from this address and one for this name are within the free ones, so no wait
    // stands in the way.
    const LoginOutcome granted = logIn(login, QStringLiteral("lee"), kPassword);
    QCOMPARE(int(granted.code), int(LoginOutcome::Granted));
    QCOMPARE(granted.account.channels, QStringList { QStringLiteral("01") });
    std::optional<SessionIdentity> identity;
    QVERIFY(login.identify(granted.token, &identity).ok());
    QVERIFY(identity && identity->account.name == QLatin1String("lee"));
}

void TestServiceLogin::failuresSlowTheNameDown()
{
    QFETCH(QString, backend);
    const auto db = storeWithLee(backend);
    ServiceLogin login(*db, m_clock.clock());
    // Each failure from another address: only the name's count holds them back.
    auto failFrom = [&](int peer) {
        return logIn(login, QStringLiteral("lee"), QStringLiteral("guess"),
            QStringLiteral("198.51.100.%1").arg(peer));
    };
    // With three free failures this makes four. The fourth is still judged and refused, because
    // the wait is set by the failures before it; it starts the first wait of 1000 ms.
    for (int i = 1; i <= ThrottleRule::kFreeFailures + 1; ++i)
        QCOMPARE(int(failFrom(i).code), int(LoginOutcome::Refused));
    // Now even the right password waits; the wait is told, and the try costs nothing.
    LoginOutcome outcome = logIn(login, QStringLiteral("lee"), kPassword, QStringLiteral("::1"));
    QCOMPARE(int(outcome.code), int(LoginOutcome::Throttled));
    QCOMPARE(outcome.retryAfterMs, qint64(1000));
    QVERIFY(outcome.token.isEmpty());
    m_clock.advance(400);
    // 400 of the 1000 ms have passed, so 600 remain. Had the throttled try before it counted as a
    // failure, the wait would be longer.
    QCOMPARE(failFrom(9).retryAfterMs, qint64(600));
    m_clock.advance(600);
    QCOMPARE(int(failFrom(10).code), int(LoginOutcome::Refused)); // the fifth failure
    outcome = logIn(login, QStringLiteral("lee"), kPassword, QStringLiteral("::1"));
    QCOMPARE(outcome.retryAfterMs, qint64(2000));
    m_clock.advance(2000);
    // The wait of 2000 ms is over to the millisecond, and the right password is accepted.
    QCOMPARE(int(logIn(login, QStringLiteral("lee"), kPassword).code), int(LoginOutcome::Granted));
    // The success cleared the count.
    QCOMPARE(int(failFrom(11).code), int(LoginOutcome::Refused));
    // With the old count kept, the failure just before would have been the sixth and this login
    // would be throttled. As a first failure it costs nothing.
    QCOMPARE(int(logIn(login, QStringLiteral("lee"), kPassword).code), int(LoginOutcome::Granted));
    // Other names are not held back by lee's failures, nor are known names told apart.
    for (int i = 1; i <= ThrottleRule::kFreeFailures + 1; ++i)
        failFrom(20 + i);
    // Refused rather than Throttled is the point: the unknown name is judged at once, though lee
    // is being held back at this moment.
    outcome = logIn(login, QStringLiteral("kim"), QStringLiteral("x"), QStringLiteral("::2"));
    QCOMPARE(int(outcome.code), int(LoginOutcome::Refused));
}

// The mirror image of the name test: each failure uses another name, so only the address's count
// can build up.
void TestServiceLogin::failuresSlowThePeerDown()
{
    QFETCH(QString, backend);
    const auto db = storeWithLee(backend);
    ServiceLogin login(*db, m_clock.clock());
    const QString attacker = QStringLiteral("203.0.113.9");
    for (int i = 1; i <= ThrottleRule::kFreeFailures + 1; ++i) {
        const LoginOutcome outcome
            = logIn(login, QStringLiteral("name%1").arg(i), QStringLiteral("x"), attacker);
        QCOMPARE(int(outcome.code), int(LoginOutcome::Refused));
    }
    // Right name, right password and no failure of lee's own: the address alone causes the wait.
    LoginOutcome outcome = logIn(login, QStringLiteral("lee"), kPassword, attacker);
    QCOMPARE(int(outcome.code), int(LoginOutcome::Throttled));
    // lee from elsewhere is not held back by that address.
    outcome = logIn(login, QStringLiteral("lee"), kPassword, QStringLiteral("192.0.2.7"));
    QCOMPARE(int(outcome.code), int(LoginOutcome::Granted));
    // A count is forgotten an hour after its last failure.
    m_clock.advance(ThrottleRule::kForgetMs);
    // An hour on, the wait has run out in any case, so this refusal alone proves little. It adds
    // one failure, and the login after it shows the count: as the fifth it would bring a wait of
    // 2000 ms, as the first it brings none.
    outcome = logIn(login, QStringLiteral("name9"), QStringLiteral("x"), attacker);
    QCOMPARE(int(outcome.code), int(LoginOutcome::Refused));
    outcome = logIn(login, QStringLiteral("lee"), kPassword, attacker);
    QCOMPARE(int(outcome.code), int(LoginOutcome::Granted));
}

void TestServiceLogin::throttleOutlivesTheService()
{
    QFETCH(QString, backend);
    const auto db = storeWithLee(backend);
    {
        // This scope ends the first service object before the second is made, so no count kept in
        // memory can carry over.
        ServiceLogin login(*db, m_clock.clock());
        for (int i = 0; i <= ThrottleRule::kFreeFailures; ++i)
            logIn(login, QStringLiteral("lee"), QStringLiteral("guess"));
    }
    // A new connection, as a restarted service opens it.
    IndexDatabase again(db->location());
    bool present = false;
    QVERIFY(OpenServiceDatabase(again, true, &present).ok());
    ServiceLogin login(again, m_clock.clock());
    // The address is a new one and the clock hasn't moved, so the wait can only come from the
    // name's count read back from the database.
    const LoginOutcome outcome
        = logIn(login, QStringLiteral("lee"), kPassword, QStringLiteral("192.0.2.99"));
    QCOMPARE(int(outcome.code), int(LoginOutcome::Throttled));
}

void TestServiceLogin::loginsAndLogoutsAreAudited()
{
    QFETCH(QString, backend);
    const auto db = storeWithLee(backend);
    ServiceLogin login(*db, m_clock.clock());
    logIn(login, QStringLiteral("kim"), QStringLiteral("x"), QStringLiteral("::1"));
    const LoginOutcome first
        = logIn(login, QStringLiteral("lee"), kPassword, QStringLiteral("::1"));
    const LoginOutcome second = logIn(login, QStringLiteral("lee"), kPassword);
    // The last argument chooses between ending this session only (false) and every session of the
    // account (true).
    QVERIFY(login.logOut(first.token, QStringLiteral("::1"), false).ok());
    QVERIFY(login.logOut(first.token, QStringLiteral("::1"), false).ok()); // no session: no row
    const LoginOutcome third = logIn(login, QStringLiteral("lee"), kPassword);
    QVERIFY(login.logOut(third.token, QStringLiteral("192.0.2.1"), true).ok());
    std::optional<SessionIdentity> identity;
    QVERIFY(login.identify(second.token, &identity).ok());
    QVERIFY(!identity); // ended everywhere
    for (int i = 0; i <= ThrottleRule::kFreeFailures; ++i)
        logIn(login, QStringLiteral("lee"), QStringLiteral("guess"));
    logIn(login, QStringLiteral("lee"), kPassword);
    // The failed login is recorded under the name as given, though no account kim exists.
    QStringList expected = { QStringLiteral("login-failed kim"), QStringLiteral("login lee"),
        QStringLiteral("login lee"), QStringLiteral("logout lee"), QStringLiteral("login lee"),
        QStringLiteral("logout lee") };
    // Five rows: the four refused guesses, and the right password that came during the wait, which
    // is logged as a failed login too.
    for (int i = 0; i <= ThrottleRule::kFreeFailures + 1; ++i)
        expected.append(QStringLiteral("login-failed lee"));
    QCOMPARE(Actions(login.audit()), expected);
    QList<AuditEntry> rows;
    QVERIFY(login.audit().read({}, [&rows](const AuditEntry &row) { rows.append(row); }).ok());
    QCOMPARE(rows.at(0).peer, QStringLiteral("::1"));
    QCOMPARE(rows.at(5).detail, QStringLiteral("every session"));
    // The detail tells a throttled try from a wrong password, as both share one action. Four
    // failures give 1000 ms, written as 1 s.
    QCOMPARE(rows.last().detail, QStringLiteral("throttled for 1 s"));
    QCOMPARE(rows.last().timeMs, m_clock.now());
}

void TestServiceLogin::noTokenIsStored()
{
    QFETCH(QString, backend);
    const auto db = storeWithLee(backend);
    ServiceLogin login(*db, m_clock.clock());
    const LoginOutcome granted = logIn(login, QStringLiteral("lee"), kPassword);
    // A mistyped password is often close to the real one, so it must not end up in the audit trail
    // or anywhere else either.
    logIn(login, QStringLiteral("lee"), QStringLiteral("wrong-Guess-77"));
    const QByteArray token = granted.token.toLatin1();
    const QByteArray raw = QByteArray::fromHex(token);
    const QByteArray stored = StoredText(*db);
    // The token is sought both as its 64 digits and as the 32 bytes they stand for.
    for (const QByteArray &secret :
        { token, raw, kPassword.toUtf8(), QByteArray("wrong-Guess-77") }) {
        QVERIFY(!stored.contains(secret));
        QVERIFY(!stored.toHex().contains(secret.toHex()));
    }
    const QByteArray bytes = FileBytes(*db);
    // On SQLite, finding the password hash's label shows that these bytes really hold the account,
    // so that the absence of the secrets below means something. On PostgreSQL the label must not
    // appear in them.
    QCOMPARE(bytes.contains("argon2id"), !db->isPostgreSql());
    for (const QByteArray &secret : { token, raw, kPassword.toUtf8() })
        QVERIFY(!bytes.contains(secret));
}

// The macro makes no application object. The moc file is included because the Q_OBJECT class is
// declared in a source file, not in a header.
QTEST_APPLESS_MAIN(TestServiceLogin)
#include "test_servicelogin.moc"

// The administrators' routes of a real "melkrado serve" (accounts and the audit trail), the
// expiry of sessions as a browser meets it, and the units that run the service.
#include "runningservice.h"

#include "index/indexdatabase.h"
#include "serve/audittrail.h"
#include "serve/serviceschema.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkCookie>
#include <QSqlQuery>
#include <QStandardPaths>

using RunningService::Answer;
using RunningService::kAdaPassword;
using RunningService::kLeePassword;

namespace {

using Cookies = QList<QNetworkCookie>;

// Every password the cases give, which no answer, row or message may hold.
const QByteArray kNewPasswords[] = { "kim's first password", "kim's second password",
    "bo's own password", "sam's own password" };

// Makes the body of POST /api/users. It writes all four members with their right types, so the
// cases that need one missing or mistyped spell out their JSON themselves. The channels go out as
// given, repeats and order included.
QByteArray AccountBody(const QString &name, const QByteArray &password, bool administrator = false,
    const QStringList &channels = {})
{
    return QJsonDocument(
        QJsonObject { { "name", name }, { "password", QString::fromUtf8(password) },
            { "administrator", administrator },
            { "channels", QJsonArray::fromStringList(channels) } })
        .toJson();
}

// Makes the body of the password route, which names its account in the path and so needs the
// password alone.
QByteArray PasswordBody(const QByteArray &password)
{
    return QJsonDocument(QJsonObject { { "password", QString::fromUtf8(password) } }).toJson();
}

// A row of the API's audit answer as "ACCOUNT PEER ACTION DETAIL".
QString RowText(const QJsonValue &row)
{
    const QJsonObject object = row.toObject();
    return QStringList { object.value("account").toString(), object.value("peer").toString(),
        object.value("action").toString(), object.value("detail").toString() }
        .join(u' ');
}

// The newest row of the action, as RowText gives it.
QString NewestRow(const QJsonArray &rows, const QString &action)
{
    // The first match is the newest only because the API answers newest first, which
    // auditIsNewestFirst checks.
    for (const QJsonValue &row : rows) {
        if (row.toObject().value("action").toString() == action)
            return RowText(row);
    }
    // Without such a row the text is empty, so the caller's comparison fails and shows what was
    // missing.
    return {};
}

} // namespace

// Every case runs on both backends of the index: one program run per backend.
class TestAdminRoutes : public QObject {
    Q_OBJECT

public:
    explicit TestAdminRoutes(const QString &backend)
        : m_service(backend)
    {
    }

private slots:
    // Qt Test runs the slots in this order, and they share one service and one database, so
    // accounts and audit rows of earlier cases stay for later ones. auditIsNewestFirst needs a
    // trail that fits in one answer and so comes before auditAnswersFiveHundredRowsAtMost, which
    // adds 520 rows. noPasswordIsShownOrKept looks through what the cases before it caused.
    void initTestCase();
    void init();
    void cleanup();
    void othersAreRefused_data();
    void othersAreRefused();
    void addedAccountLogsIn();
    void newPasswordEndsTheSessions();
    void removalEndsTheSessions();
    void lastAdministratorStays();
    void badRequestsChangeNothing_data();
    void badRequestsChangeNothing();
    void auditIsNewestFirst();
    void auditIsFiltered();
    void auditQueryIsChecked_data();
    void auditQueryIsChecked();
    void auditAnswersFiveHundredRowsAtMost();
    void noPasswordIsShownOrKept();
    void sessionEndsWhenIdle();
    void sessionEndsAtItsLifetime();
    void expiredSessionsEndWithoutARequest();
    void expiredSessionsEndAtStart();
    void sessionSettingsAreChecked_data();
    void sessionSettingsAreChecked();
    void unitFilesAreValid();

private:
    // Sends a request with the cookies now in use and adds the answer's body to m_seen, for
    // noPasswordIsShownOrKept to search.
    Answer send(const QByteArray &method, const QString &path, const QByteArray &body = {});
    // Logs in with a browser of its own and gives its cookies; the last browser stays in use.
    Cookies logIn(const QByteArray &name, const QByteArray &password);
    // Makes the given cookies the only ones in use, which is how a case changes between sessions
    // it holds at the same time.
    void use(const Cookies &cookies);
    QJsonArray auditRows(const QString &query = {});
    // Starts the service again with sessions that end soon, until the case ends.
    void startShortSessions(const QStringList &limits);
    int sessionsOf(const QString &name);

    RunningService::Service m_service;
    // Set by startShortSessions and read by cleanup, so that only the cases with limits of their
    // own cost another start.
    bool m_sessionsShortened = false;
    QByteArray m_seen; // every answer's body
};

void TestAdminRoutes::initTestCase()
{
    m_service.setUp();
}

// Each case begins logged out. Only the browser's side is cleared: sessions of earlier cases may
// still stand in the database.
void TestAdminRoutes::init()
{
    m_service.forgetCookies();
}

void TestAdminRoutes::cleanup()
{
    // Qt Test calls this after a failed case too, so short limits don't reach the next one and log
    // it out halfway.
    if (m_sessionsShortened)
        m_service.start();
    m_sessionsShortened = false;
}

Answer TestAdminRoutes::send(const QByteArray &method, const QString &path, const QByteArray &body)
{
    const Answer answer = m_service.request(method, path, body);
    m_seen += answer.bytes;
    return answer;
}

Cookies TestAdminRoutes::logIn(const QByteArray &name, const QByteArray &password)
{
    // Forgotten first, so the login carries no older session and a second login of the same
    // account opens a session beside the first.
    m_service.forgetCookies();
    const Answer answer = m_service.logIn(name, password);
    // QCOMPARE leaves its function with a plain return, which a function that gives a value can't
    // hold, hence the lambda. A failure is recorded, but only the lambda ends: the lines after it
    // still run.
    [&] { QCOMPARE(answer.status, 200); }();
    // A copy the case can keep and hand to use() later, after another account has logged in.
    return m_service.cookies()->cookiesForUrl(QUrl(m_service.origin()));
}

void TestAdminRoutes::use(const Cookies &cookies)
{
    // Without this, a cookie of the last session under another name or path would be sent beside
    // the ones put in.
    m_service.forgetCookies();
    m_service.cookies()->setCookiesFromUrl(cookies, QUrl(m_service.origin()));
}

// Gives the rows of the trail; the query brings its own question mark, as in "?user=lee". It needs
// an administrator's session in use, or the check of the status fails and the array comes back
// empty.
QJsonArray TestAdminRoutes::auditRows(const QString &query)
{
    const Answer answer = send("GET", "/api/audit" + query);
    [&] { QCOMPARE(answer.status, 200); }();
    return answer.body.value("rows").toArray();
}

void TestAdminRoutes::othersAreRefused_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The bodies are well formed, so a refusal comes from who asks and not from what was sent.
    // "add" asks for an administrator, which would show in the list of accounts if it got through.
    const QList<std::tuple<const char *, QByteArray, QString, QByteArray>> routes = {
        { "list", "GET", "/api/users", {} },
        { "add", "POST", "/api/users", AccountBody("zoe", "zoe's password", true) },
        { "password", "POST", "/api/users/ada/password", PasswordBody("taken over") },
        { "remove", "DELETE", "/api/users/ada", {} },
        { "audit", "GET", "/api/audit", {} },
    };
    for (const auto &[name, method, path, body] : routes)
        QTest::newRow(name) << method << path << body;
}

void TestAdminRoutes::othersAreRefused()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // Taken with the command line tool, which needs no session, so the state before and after can
    // be compared whoever is logged in.
    const QByteArray accounts = m_service.tool({ "user", "list" }).out;
    const int rows = int(m_service.auditActions().size());
    // init has dropped the cookies, so this request comes without a session: 401, where a
    // listener's session below gives 403.
    const Answer without = send(method, path, body);
    QCOMPARE(without.status, 401);
    QVERIFY(!without.body.value("error").toString().isEmpty());
    logIn("lee", kLeePassword);
    const Answer listener = send(method, path, body);
    QCOMPARE(listener.status, 403);
    QCOMPARE(listener.body.value("error").toString(),
        QStringLiteral("only an administrator may do that"));
    // A refusal must not carry the list of accounts or the trail beside its error.
    QVERIFY(
        listener.body.value("users").isUndefined() && listener.body.value("rows").isUndefined());
    QCOMPARE(m_service.tool({ "user", "list" }).out, accounts);
    QCOMPARE(m_service.auditActions().size(), rows + 1); // lee's login alone
}

void TestAdminRoutes::addedAccountLogsIn()
{
    const Cookies ada = logIn("ada", kAdaPassword);
    // Channel 03 is given twice and out of order; the account must come back with "01", "03",
    // sorted and once each.
    const Answer added = send(
        "POST", "/api/users", AccountBody("kim", kNewPasswords[0], false, { "03", "01", "03" }));
    QCOMPARE(added.status, 201);
    const QJsonObject kim { { "name", "kim" }, { "role", "listener" },
        { "channels", QJsonArray { "01", "03" } } };
    QCOMPARE(added.body, kim);
    // The same object must come back from the add, the list and, after the login below, from
    // /api/me.
    QVERIFY(send("GET", "/api/users").body.value("users").toArray().contains(kim));
    QVERIFY(m_service.tool({ "user", "list" }).out.contains("kim\tlistener\t01,03\n"));
    // The name is taken. The login that follows uses the first password, so it also shows that the
    // refused request didn't put "another" in its place.
    QCOMPARE(send("POST", "/api/users", AccountBody("kim", "another")).status, 409);

    logIn("kim", kNewPasswords[0]);
    const Answer me = send("GET", "/api/me");
    QCOMPARE(me.body, kim);
    const QJsonArray rows = send("GET", "/api/search").body.value("rows").toArray();
    // A listener's search may answer only rows of the account's own channels.
    for (const QJsonValue &row : rows)
        QVERIFY(QStringList({ "01", "03" }).contains(row.toObject().value("channel").toString()));
    QCOMPARE(send("GET", "/api/users").status, 403);
    // Only an administrator may read the trail, so ada's session is put back before the rows are
    // asked for.
    use(ada);
    // The row stands under the account that was added; the administrator who added it is named in
    // the detail.
    QCOMPARE(NewestRow(auditRows(), "account-added"),
        QStringLiteral("kim 127.0.0.1 account-added listener of 01,03, by administrator ada"));
}

void TestAdminRoutes::newPasswordEndsTheSessions()
{
    const Cookies ada = logIn("ada", kAdaPassword);
    QCOMPARE(send("POST", "/api/users", AccountBody("kit", kNewPasswords[0])).status, 201);
    const Cookies kit = logIn("kit", kNewPasswords[0]);
    // A second session of the same account, as from another browser, to show that a new password
    // ends more than the latest one.
    const Cookies kitElsewhere = logIn("kit", kNewPasswords[0]);
    use(ada);
    const Answer changed = send("POST", "/api/users/kit/password", PasswordBody(kNewPasswords[1]));
    QCOMPARE(changed.status, 200);
    QCOMPARE(changed.body, QJsonObject());
    // Each old cookie is tried by itself, and both must have lost their session.
    for (const Cookies &session : { kit, kitElsewhere }) {
        use(session);
        QCOMPARE(send("GET", "/api/me").status, 401);
    }
    // Asked of m_service directly, because the class's own logIn takes a status other than 200 for
    // a failure.
    QCOMPARE(m_service.logIn("kit", kNewPasswords[0]).status, 401);
    QCOMPARE(m_service.logIn("kit", kNewPasswords[1]).status, 200);
    use(ada); // an administrator's own session stays
    QCOMPARE(send("GET", "/api/me").status, 200);
    QCOMPARE(NewestRow(auditRows(), "password-changed"),
        QStringLiteral("kit 127.0.0.1 password-changed by administrator ada"));
    // An account that doesn't exist is 404, not a quiet success.
    QCOMPARE(send("POST", "/api/users/nobody/password", PasswordBody("x")).status, 404);
}

void TestAdminRoutes::removalEndsTheSessions()
{
    const Cookies ada = logIn("ada", kAdaPassword);
    QCOMPARE(send("POST", "/api/users", AccountBody("kip", kNewPasswords[0])).status, 201);
    // Logged in before the removal, so there is an open session for the removal to end.
    const Cookies kip = logIn("kip", kNewPasswords[0]);
    use(ada);
    const Answer removed = send("DELETE", "/api/users/kip");
    QCOMPARE(removed.status, 200);
    use(kip);
    QCOMPARE(send("GET", "/api/me").status, 401);
    // With the account gone, the right password gets the same 401 as a wrong one.
    QCOMPARE(m_service.logIn("kip", kNewPasswords[0]).status, 401);
    QVERIFY(!m_service.tool({ "user", "list" }).out.contains("kip\t"));
    use(ada);
    // Removing the account a second time finds nothing. This has to be 404, or a mistyped name
    // would look like a removal.
    QCOMPARE(send("DELETE", "/api/users/kip").status, 404);
    // At least ada and lee remain. The bound is not an exact count, since accounts added by
    // earlier cases are still there.
    QVERIFY(send("GET", "/api/users").body.value("users").toArray().size() >= 2);
    QCOMPARE(NewestRow(auditRows(), "account-removed"),
        QStringLiteral("kip 127.0.0.1 account-removed by administrator ada"));
}

// Tries to remove ada while she is the only administrator, then adds bo as a second one, removes
// him and tries again. The second refusal shows that the service counts the administrators at the
// time of the request. The earlier cases add listeners only, which the first refusal relies on.
void TestAdminRoutes::lastAdministratorStays()
{
    const Cookies ada = logIn("ada", kAdaPassword);
    const Answer refused = send("DELETE", "/api/users/ada");
    QCOMPARE(refused.status, 409);
    QVERIFY2(refused.body.value("error").toString().contains("only administrator"),
        refused.bytes.constData());
    // A refused removal must not end the session either.
    QCOMPARE(send("GET", "/api/me").status, 200);
    QCOMPARE(send("POST", "/api/users", AccountBody("bo", kNewPasswords[2], true)).status, 201);
    const Cookies bo = logIn("bo", kNewPasswords[2]);
    QCOMPARE(send("GET", "/api/users").status, 200); // a second administrator
    use(ada);
    QCOMPARE(send("DELETE", "/api/users/bo").status, 200);
    use(bo);
    QCOMPARE(send("GET", "/api/me").status, 401);
    use(ada);
    QCOMPARE(send("DELETE", "/api/users/ada").status, 409);
    // The tool's line is name, role and channels with tabs between; an administrator's channels
    // are empty, so a tab stands right before the line's end.
    QVERIFY(m_service.tool({ "user", "list" }).out.startsWith("ada\tadministrator\t\n"));
    const QStringList removals = m_service.auditActions().filter("account-removed");
    // Neither of the two refused removals of ada may have left a row that says she was removed.
    QCOMPARE(removals.filter("ada").size(), 0);
}

// Every row is sent with ada's session, so the refusals are for the request's content and not for
// the account that asks. Broken or invalid bodies expect 400, a name already taken 409, an unknown
// account 404 and a method the path doesn't take 405.
void TestAdminRoutes::badRequestsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    const QString users = QStringLiteral("/api/users");
    // The password rows aim at lee, whose login closes each case: a bad request that did change
    // the password would be caught there.
    const QString password = QStringLiteral("/api/users/lee/password");
    QTest::newRow("not JSON") << QByteArray("POST") << users << QByteArray("{name") << 400;
    QTest::newRow("an array") << QByteArray("POST") << users << QByteArray("[]") << 400;
    QTest::newRow("no body") << QByteArray("POST") << users << QByteArray() << 400;
    QTest::newRow("no name") << QByteArray("POST") << users << QByteArray(R"({"password":"p"})")
                             << 400;
    QTest::newRow("name a number")
        << QByteArray("POST") << users << QByteArray(R"({"name":7,"password":"p"})") << 400;
    QTest::newRow("no password") << QByteArray("POST") << users << QByteArray(R"({"name":"zed"})")
                                 << 400;
    QTest::newRow("administrator a text")
        << QByteArray("POST") << users
        << QByteArray(R"({"name":"zed","password":"p","administrator":"yes"})") << 400;
    QTest::newRow("channels a text")
        << QByteArray("POST") << users
        << QByteArray(R"({"name":"zed","password":"p","channels":"01"})") << 400;
    // Channels are texts even though they look like numbers: a JSON 1 is refused, while "01" is
    // the form the other cases use.
    QTest::newRow("channel a number")
        << QByteArray("POST") << users
        << QByteArray(R"({"name":"zed","password":"p","channels":[1]})") << 400;
    // The right type with a wrong value, so this one gets past a check of types and has to fail on
    // the channel itself.
    QTest::newRow("channel not a number")
        << QByteArray("POST") << users << AccountBody("zed", "p", false, { "x1" }) << 400;
    QTest::newRow("bad name") << QByteArray("POST") << users << AccountBody("-zed", "p") << 400;
    QTest::newRow("name with a space")
        << QByteArray("POST") << users << AccountBody("z ed", "p") << 400;
    QTest::newRow("empty password") << QByteArray("POST") << users << AccountBody("zed", "") << 400;
    // An administrator isn't tied to channels, so giving both is refused instead of one being
    // dropped.
    QTest::newRow("administrator with channels")
        << QByteArray("POST") << users << AccountBody("zed", "p", true, { "01" }) << 400;
    // The body is valid; what is wrong is the state it meets, hence 409 and not 400.
    QTest::newRow("name taken") << QByteArray("POST") << users << AccountBody("lee", "p") << 409;
    QTest::newRow("password missing") << QByteArray("POST") << password << QByteArray("{}") << 400;
    QTest::newRow("password a number")
        << QByteArray("POST") << password << QByteArray(R"({"password":1})") << 400;
    QTest::newRow("password empty") << QByteArray("POST") << password << PasswordBody("") << 400;
    QTest::newRow("password of nobody")
        << QByteArray("POST") << QStringLiteral("/api/users/zed/password") << PasswordBody("p")
        << 404;
    QTest::newRow("remove nobody")
        << QByteArray("DELETE") << QStringLiteral("/api/users/zed") << QByteArray() << 404;
    QTest::newRow("remove the list") << QByteArray("DELETE") << users << QByteArray() << 405;
}

void TestAdminRoutes::badRequestsChangeNothing()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    logIn("ada", kAdaPassword);
    const QByteArray accounts = m_service.tool({ "user", "list" }).out;
    // Counted after ada's login, so that her own row is part of the count and the comparison below
    // can ask for no new row at all.
    const int rows = int(m_service.auditActions().size());
    const Answer answer = send(method, path, body);
    QCOMPARE(answer.status, status);
    QVERIFY(!answer.body.value("error").toString().isEmpty());
    QCOMPARE(m_service.tool({ "user", "list" }).out, accounts);
    QCOMPARE(m_service.auditActions().size(), rows);
    // Kept for last: this login writes a row of its own and would spoil the count above.
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200); // lee's password holds
}

void TestAdminRoutes::auditIsNewestFirst()
{
    logIn("ada", kAdaPassword);
    const Answer answer = send("GET", "/api/audit");
    QCOMPARE(answer.status, 200);
    // Holds only while the trail is no longer than the 500 rows of a default answer.
    QCOMPARE(answer.body.value("more").toBool(), false);
    const QJsonArray rows = answer.body.value("rows").toArray();
    QStringList printed;
    for (const QByteArray &line : m_service.tool({ "audit" }).out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // The tool prints oldest first, so each line is put in front. A printed row has six fields
        // between tabs; the empty piece after the last line break has one and is dropped here. The
        // fifth field, which is left out, has no counterpart in the text made from the API's row.
        if (fields.size() == 6)
            printed.prepend(QString::fromUtf8(
                fields[0] + ' ' + fields[1] + ' ' + fields[2] + ' ' + fields[3] + ' ' + fields[5]));
    }
    QStringList answered;
    for (const QJsonValue &row : rows)
        answered.append(row.toObject().value("time").toString() + u' ' + RowText(row));
    QCOMPARE(answered, printed);
    // The login that opened this case is the newest row. It has no detail, so the text ends in a
    // space.
    QCOMPARE(RowText(rows.first()), QStringLiteral("ada 127.0.0.1 login "));
    // Reading the trail is not written to it.
    QCOMPARE(auditRows(), rows);
    // A limit below the trail's length cuts off the oldest rows and says so with "more".
    const Answer two = send("GET", "/api/audit?limit=2");
    QCOMPARE(two.body.value("rows").toArray(), (QJsonArray { rows[0], rows[1] }));
    QCOMPARE(two.body.value("more").toBool(), true);
    // 5000 is the highest limit taken; auditQueryIsChecked shows that 5001 is refused.
    QCOMPARE(auditRows("?limit=5000"), rows);
}

void TestAdminRoutes::auditIsFiltered()
{
    // Gives lee a row even when this case is run alone. ada logs in after him, so the newest row
    // of the whole trail is hers.
    logIn("lee", kLeePassword);
    logIn("ada", kAdaPassword);
    const QJsonArray lee = auditRows("?user=lee");
    QVERIFY(!lee.isEmpty());
    for (const QJsonValue &row : lee)
        QCOMPARE(row.toObject().value("account").toString(), QStringLiteral("lee"));
    // The tool prints one line for each row, so its line breaks are the number of rows to expect.
    QCOMPARE(lee.size(), m_service.tool({ "audit", "--user", "lee" }).out.count('\n'));
    QCOMPARE(auditRows("?user=nobody"), QJsonArray());

    const QJsonArray all = auditRows();
    const QDateTime newest
        = QDateTime::fromString(all[0].toObject().value("time").toString(), Qt::ISODate);
    QVERIFY(newest.isValid());
    // The API gives its times in ISO form, while "since" is meant in local time, so the newest
    // row's time is converted before it is cut to the minute and to the second.
    const QString minute = newest.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QString second = newest.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    for (const QString &since : { QStringLiteral("2000-01-01"), minute, second, tomorrow }) {
        // The space and the colons must be encoded to travel in a query: "2027-01-04 10:15" is
        // sent as 2027-01-04%2010%3A15. The tool is given the same time as 2027-01-04T10:15.
        const QJsonArray rows
            = auditRows("?since=" + QString::fromLatin1(QUrl::toPercentEncoding(since)));
        QString asTool = since;
        asTool.replace(u' ', u'T');
        QCOMPARE(rows.size(), m_service.tool({ "audit", "--since", asTool }).out.count('\n'));
        for (const QJsonValue &row : rows) {
            const QDateTime time
                = QDateTime::fromString(row.toObject().value("time").toString(), Qt::ISODate);
            // Compared as texts, which works because the fields have fixed widths and run from
            // year to second. A shorter bound is fine too: "2027-01-04 10:15:00" sorts after
            // "2027-01-04 10:15", its own beginning.
            QVERIFY(time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) >= since);
        }
    }
    // The bound is inclusive: asked from the newest row's own second, the answer still has that
    // row.
    QCOMPARE(auditRows("?since=" + QString::fromLatin1(QUrl::toPercentEncoding(second))).first(),
        all[0]);
    QCOMPARE(auditRows("?since=" + tomorrow), QJsonArray());
    // The filters work together: the date lets every row through, the user leaves lee's and the
    // limit keeps the newest of those.
    QCOMPARE(auditRows("?since=2000-01-01&user=lee&limit=1"), (QJsonArray { lee[0] }));
}

void TestAdminRoutes::auditQueryIsChecked_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("since a word") << QStringLiteral("since=yesterday");
    // The right form but no such date, so checking the pattern alone isn't enough.
    QTest::newRow("since no such day") << QStringLiteral("since=2027-02-30");
    // Decoded this is "2027-01-04 10": a time needs its minutes as well.
    QTest::newRow("since with the hour only") << QStringLiteral("since=2027-01-04%2010");
    QTest::newRow("limit 0") << QStringLiteral("limit=0");
    QTest::newRow("limit past the most") << QStringLiteral("limit=5001");
    QTest::newRow("limit a word") << QStringLiteral("limit=ten");
    // An unknown name is refused, so a misspelt filter can't pass for an unfiltered answer.
    QTest::newRow("unknown filter") << QStringLiteral("colour=red");
}

void TestAdminRoutes::auditQueryIsChecked()
{
    QFETCH(QString, query);
    logIn("ada", kAdaPassword);
    const Answer answer = send("GET", "/api/audit?" + query);
    QCOMPARE(answer.status, 400);
    QVERIFY(!answer.body.value("error").toString().isEmpty());
    QVERIFY(answer.body.value("rows").isUndefined());
}

void TestAdminRoutes::auditAnswersFiveHundredRowsAtMost()
{
    {
        // Written straight to the database, as 520 requests would take far longer. The block ends
        // this connection before the service is asked.
        IndexDatabase db(ParseIndexLocation(m_service.database()).location);
        bool present = false;
        QVERIFY(OpenServiceDatabase(db, true, &present).ok());
        AuditTrail trail(db);
        // Numbered 0 to 519: more than the 500 rows of a default answer, with a detail that tells
        // which rows were kept.
        for (int i = 0; i < 520; ++i)
            QVERIFY(trail.append(AuditAction::Search, "filler", "local", QString::number(i)).ok());
    }
    logIn("ada", kAdaPassword);
    const Answer answer = send("GET", "/api/audit");
    const QJsonArray rows = answer.body.value("rows").toArray();
    QCOMPARE(rows.size(), 500);
    QCOMPARE(answer.body.value("more").toBool(), true);
    // rows[0] is ada's login from just now, so the last filler written, 519, comes second.
    QCOMPARE(RowText(rows[1]), QStringLiteral("filler local search 519"));
    const int all = m_service.tool({ "audit" }).out.count('\n');
    // The fillers are joined by at least ada's login. The total is still below 5000, so one
    // request can fetch the whole trail, with "more" false.
    QVERIFY(all > 520);
    const Answer most = send("GET", "/api/audit?limit=5000");
    QCOMPARE(most.body.value("rows").toArray().size(), all);
    QCOMPARE(most.body.value("more").toBool(), false);
    QCOMPARE(auditRows("?user=filler&limit=5000").size(), 520);
}

void TestAdminRoutes::noPasswordIsShownOrKept()
{
    logIn("ada", kAdaPassword);
    // Puts together the places a password could turn up in: the answers' bodies, the trail as the
    // API and the tool give it, and what the service wrote to its error output.
    const QByteArray seen = m_seen + QJsonDocument(auditRows()).toJson()
        + m_service.tool({ "audit" }).out + m_service.process().readAllStandardError();
    // Shows that the password change of newPasswordEndsTheSessions is in the text searched;
    // otherwise the checks below could pass on a text with nothing in it. This case therefore
    // can't be run alone.
    QVERIFY(seen.contains("password-changed"));
    for (const QByteArray &password : kNewPasswords)
        QVERIFY2(!seen.contains(password), password.constData());
    QVERIFY(!seen.contains(kAdaPassword) && !seen.contains(kLeePassword));
}

void TestAdminRoutes::startShortSessions(const QStringList &limits)
{
    // Set before the start, so cleanup brings back the usual limits even if this start fails.
    m_sessionsShortened = true;
    m_service.start(limits);
}

// Counts the account's sessions in the database itself, because a request to the service would
// count as use or could end the session. It gives -1 when the database can't be read, which keeps
// a failure apart from "no sessions"; an unknown name gives 0.
int TestAdminRoutes::sessionsOf(const QString &name)
{
    IndexDatabase db(ParseIndexLocation(m_service.database()).location);
    if (!db.open(IndexDatabase::Access::Read).ok())
        return -1;
    QSqlQuery q = db.query();
    q.prepare(QStringLiteral("SELECT count(*) FROM sessions s JOIN accounts a"
                             " ON a.id = s.account_id WHERE a.name = ?"));
    q.addBindValue(name);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void TestAdminRoutes::sessionEndsWhenIdle()
{
    startShortSessions({ "--session-idle", "3" });
    logIn("lee", kLeePassword);
    QCOMPARE(send("GET", "/api/me").status, 200);
    // A second and a half more than the idle limit of 3 seconds, counted from the last request.
    QTest::qSleep(4500);
    const Answer answer = send("GET", "/api/me");
    QCOMPARE(answer.status, 401);
    QCOMPARE(answer.body.value("error").toString(), QStringLiteral("no session: log in first"));
}

void TestAdminRoutes::sessionEndsAtItsLifetime()
{
    // The idle limit is far above the half second between requests, so only the lifetime of 8
    // seconds can end this session.
    startShortSessions({ "--session-idle", "3", "--session-lifetime", "8" });
    QElapsedTimer clock;
    // Started before the login, so the clock is never behind the session's age and a session that
    // lives its 8 seconds can't measure as less.
    clock.start();
    logIn("lee", kLeePassword);
    // In use every half second, so the session outlives its idle timeout, up to its lifetime.
    int status = 200;
    // The 30 seconds end the loop if the session never does; the status is then still 200 and the
    // check below fails.
    while (status == 200 && clock.elapsed() < 30000) {
        QTest::qSleep(500);
        status = send("GET", "/api/me").status;
    }
    QCOMPARE(status, 401);
    QVERIFY2(clock.elapsed() >= 8000, qPrintable(QString::number(clock.elapsed())));
}

void TestAdminRoutes::expiredSessionsEndWithoutARequest()
{
    m_service.addAccount({ "sam" }, kNewPasswords[3]);
    startShortSessions({ "--session-idle", "2" });
    logIn("sam", kNewPasswords[3]);
    QCOMPARE(sessionsOf("sam"), 1);
    QElapsedTimer clock;
    clock.start();
    // Looks into the database and sends no request, since a request might itself be what ends the
    // session. The service runs in a process of its own and goes on while this one sleeps.
    while (sessionsOf("sam") != 0 && clock.elapsed() < 20000)
        QTest::qSleep(250);
    QCOMPARE(sessionsOf("sam"), 0);
    // The limit is 2 seconds, but the clock starts only after the login and the first count, so a
    // second is allowed for those.
    QVERIFY(clock.elapsed() >= 1000); // not before it expired
}

void TestAdminRoutes::expiredSessionsEndAtStart()
{
    logIn("lee", kLeePassword); // on a service whose sessions last
    // Sessions are kept in the database and so outlast the restart below. Earlier cases may have
    // left some of lee's, hence at least one and not exactly one.
    const int before = sessionsOf("lee");
    QVERIFY2(before >= 1, qPrintable(QString::number(before)));
    // Longer than the idle limit of 1 second the next start sets, so by then lee's sessions are
    // already too old under it.
    QTest::qSleep(2100);
    startShortSessions({ "--session-idle", "1" });
    // Checked once, without waiting: the sessions have to be gone by the time the service has
    // started.
    QCOMPARE(sessionsOf("lee"), 0);
}

void TestAdminRoutes::sessionSettingsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("idle 0") << QStringList { "--session-idle", "0" };
    QTest::newRow("idle a word") << QStringList { "--session-idle", "long" };
    // Joined with an equals sign, so that -5 is given as the option's value and not as an argument
    // of its own.
    QTest::newRow("lifetime negative") << QStringList { "--session-lifetime=-5" };
    // In seconds, a year of 365 days is 31,536,000, so 40,000,000 lies beyond it.
    QTest::newRow("lifetime past a year") << QStringList { "--session-lifetime", "40000000" };
    // The case puts its arguments last on the command line, so nothing follows that could be taken
    // for the value.
    QTest::newRow("lifetime without value") << QStringList { "--session-lifetime" };
}

void TestAdminRoutes::sessionSettingsAreChecked()
{
    QFETCH(QStringList, arguments);
    QProcess service;
    // A second service beside the shared one, which keeps running; port 0 lets the system choose a
    // free port, so the two can't clash.
    const QByteArray said
        = m_service.started(service, QStringList { "--listen", "127.0.0.1:0" } + arguments);
    service.waitForFinished(10000);
    // The state is checked and not the wait's result, because waitForFinished also gives false for
    // a process that had already ended.
    QCOMPARE(service.state(), QProcess::NotRunning);
    QCOMPARE(service.exitCode(), 2);
    // The message has to name the option, so that whoever set it knows which one to correct.
    QVERIFY2(said.contains("--session-"), said.constData());
}

void TestAdminRoutes::unitFilesAreValid()
{
    if (m_service.backend() != QLatin1String("sqlite"))
        QSKIP("the units are the same for every backend: checked on the sqlite run");
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    const QString sysusers = QStandardPaths::findExecutable(QStringLiteral("systemd-sysusers"));
    if (analyze.isEmpty() || sysusers.isEmpty())
        QSKIP("systemd-analyze or systemd-sysusers is not installed: the units are not checked");
    for (const char *unit : { "melkrado-serve.service", "melkrado-index.service" }) {
        // The unit as the build configured it, with the installed program's path filled in.
        QFile configured(QStringLiteral(MELKRADO_DATA_BUILD_DIR "/") + QLatin1String(unit));
        QVERIFY(configured.open(QIODevice::ReadOnly));
        QByteArray text = configured.readAll();
        QVERIFY(text.contains("\nUser=melkrado\n"));
        // Verified with the program it will start, which systemd checks is there.
        text.replace(MELKRADO_INSTALLED_BINARY, MELKRADO_BINARY);
        // The copy keeps the unit's name, since systemd tells the type of a unit from its suffix.
        QFile copy(m_service.filePath(QLatin1String(unit)));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size());
        // Closed before the check, so that the whole text is in the file when the other program
        // reads it.
        copy.close();
        QProcess verify;
        verify.start(analyze, { QStringLiteral("verify"), copy.fileName() });
        QVERIFY(verify.waitForFinished(60000));
        const QByteArray said = verify.readAllStandardError() + verify.readAllStandardOutput();
        // Silence is required as well as exit code 0, so a mere warning fails the case too.
        QVERIFY2(verify.exitCode() == 0 && said.isEmpty(), said.constData());
    }
    // Made in an empty root of its own, and only said, so the machine's users stay as they are.
    QProcess users;
    users.start(sysusers,
        { QStringLiteral("--dry-run"), QStringLiteral("--root=") + m_service.filePath("root"),
            QStringLiteral(MELKRADO_SOURCE_DIR "/data/melkrado.sysusers") });
    QVERIFY(users.waitForFinished(60000));
    const QByteArray said = users.readAllStandardError() + users.readAllStandardOutput();
    // The account created must be the one the units name in their User line.
    QVERIFY2(users.exitCode() == 0 && said.contains("Creating user 'melkrado'"), said.constData());
}

int main(int argc, char *argv[])
{
    // Made once for both runs: the network requests and processes of the cases need an application
    // object.
    QCoreApplication application(argc, argv);
    int status = 0;
    for (const char *backend : IndexFixture::kBackends) {
        TestAdminRoutes test(QString::fromLatin1(backend));
        // Joined with OR, so a failure on one backend isn't covered by a good run on the next.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "test_adminroutes.moc"

// The browser-listening service as a browser meets it: a real "melkrado serve" on a free
// loopback port, driven over HTTP.
#include "runningservice.h"

#include <QJsonArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>

#include <csignal>

using RunningService::Answer;
using RunningService::kAdaPassword;
using RunningService::kLeePassword;

// Every case runs on both backends of the index: one program run per backend.
class TestServeApi : public QObject {
    Q_OBJECT

public:
    explicit TestServeApi(const QString &backend)
        : m_service(backend)
    {
    }

private slots:
    // QTest calls init() before each test function and again before each data row, so no case or
    // row starts with the session cookie of an earlier one. A case that needs a session logs in
    // itself.
    void initTestCase() { m_service.setUp(); }
    void init() { m_service.forgetCookies(); }
    void loginIsRefusedWithoutTelling_data();
    void loginIsRefusedWithoutTelling();
    void loginSetsTheSessionCookie();
    void logoutEndsTheSession();
    void stateChangesNeedTheServiceOrigin_data();
    void stateChangesNeedTheServiceOrigin();
    void oversizedRequestsAreRefused_data();
    void oversizedRequestsAreRefused();
    void everyAnswerCarriesTheSecurityHeaders();
    void searchListsWhatTheToolLists();
    void searchIsPagedAndSorted();
    void listenerSeesOnlyGrantedChannels();
    void searchNeedsASession();
    void actionsAreInTheAuditTrail();
    // Runs late because it leaves the service stopped. Later cases that need the shared process
    // start it again if it is not running; a new case placed after this one has to do the same.
    void stopSignalEndsTheService();
    void usageErrors_data();
    void usageErrors();
    void aPortInUseIsRefused();
    void insecureIsSaidAtStart();
    void tlsServesWithASecureCookie();
    // Last: it holds back every later login from this address.
    void failedLoginsAreHeldBack();

private:
    // Cases that are not about the origin leave it at "self". Only
    // stateChangesNeedTheServiceOrigin() passes other values, an empty one among them.
    Answer request(const QByteArray &method, const QString &path, const QByteArray &body = {},
        const QByteArray &origin = "self")
    {
        return m_service.request(method, path, body, origin);
    }
    Answer logIn(const QByteArray &name, const QByteArray &password)
    {
        return m_service.logIn(name, password);
    }

    // One service is shared by all the cases of a backend's run, so what the cases write adds up:
    // audit rows and failed logins of an earlier case are still there for a later one.
    RunningService::Service m_service;
};

// Both rows are failed logins from 127.0.0.1. With the wrong password in
// actionsAreInTheAuditTrail() they make three before failedLoginsAreHeldBack(). A failure past the
// third delays the next login, so another failing login in an early case can turn a later expected
// 200 into 429.
void TestServeApi::loginIsRefusedWithoutTelling_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("wrong password") << QByteArray("ada") << QByteArray("not it");
    // The password is a real one, that of ada, so the name alone is wrong here.
    QTest::newRow("unknown name") << QByteArray("nobody") << kAdaPassword;
}

void TestServeApi::loginIsRefusedWithoutTelling()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, password);
    const Answer answer = logIn(name, password);
    QCOMPARE(answer.status, 401);
    // Both rows must get this same text and status, so that the answer does not show whether an
    // account of that name exists.
    QCOMPARE(
        answer.body.value("error").toString(), QStringLiteral("the name or the password is wrong"));
    QVERIFY(answer.header("Set-Cookie").isEmpty());
    QCOMPARE(request("GET", "/api/me").status, 401);
}

void TestServeApi::loginSetsTheSessionCookie()
{
    const Answer answer = logIn("lee", kLeePassword);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body.value("name").toString(), QStringLiteral("lee"));
    QCOMPARE(answer.body.value("role").toString(), QStringLiteral("listener"));
    // The grant of exactly channel 02 is what listenerSeesOnlyGrantedChannels() builds on.
    QCOMPARE(answer.body.value("channels").toArray(), QJsonArray { "02" });
    const QByteArray cookie = answer.header("Set-Cookie");
    QVERIFY(cookie.startsWith("melkrado_session="));
    QVERIFY(cookie.size() > int(strlen("melkrado_session=")) + 32); // at least 128 bits
    // The leading "; " makes the match hit an attribute of the cookie and not a piece of the
    // token. The attribute is also the failure message, which names the missing one.
    for (const char *attribute : { "; HttpOnly", "; SameSite=Strict", "; Path=/" })
        QVERIFY2(cookie.contains(attribute), attribute);
    QVERIFY(!cookie.contains("Secure")); // plain HTTP on loopback
    // Nothing but the cookie kept from the login identifies lee here, so a 200 shows that the
    // cookie is sent back and accepted.
    const Answer me = request("GET", "/api/me");
    QCOMPARE(me.status, 200);
    QCOMPARE(me.body.value("name").toString(), QStringLiteral("lee"));
}

void TestServeApi::logoutEndsTheSession()
{
    QCOMPARE(logIn("ada", kAdaPassword).status, 200);
    // Copied before the logout, because the jar may not hold the cookie afterwards. The copy is
    // put back below to replay the old token.
    const QList<QNetworkCookie> cookies
        = m_service.cookies()->cookiesForUrl(QUrl(m_service.origin()));
    QCOMPARE(cookies.size(), 1);
    QCOMPARE(request("POST", "/api/logout").status, 200);
    QCOMPARE(request("GET", "/api/me").status, 401);
    // The old token is ended in the store, not only forgotten by the browser.
    m_service.cookies()->setCookiesFromUrl(cookies, QUrl(m_service.origin()));
    const Answer me = request("GET", "/api/me");
    QCOMPARE(me.status, 401);
    QVERIFY(!me.body.value("error").toString().isEmpty());
}

void TestServeApi::stateChangesNeedTheServiceOrigin_data()
{
    QTest::addColumn<QByteArray>("origin");
    QTest::newRow("none") << QByteArray();
    QTest::newRow("another site") << QByteArray("http://example.test");
    // Scheme and host are those of the service and only the port differs, so a check that compares
    // hosts alone would let this row through.
    QTest::newRow("another port") << QByteArray("http://127.0.0.1:1");
    // Browsers send the word null as the origin of a page that has none of its own, such as a
    // sandboxed frame. It has to be refused like a foreign site.
    QTest::newRow("null") << QByteArray("null");
}

void TestServeApi::stateChangesNeedTheServiceOrigin()
{
    QFETCH(QByteArray, origin);
    // Name and password are right, so the origin is the only thing left to refuse. The expected
    // 403, and not 401, tells this refusal from a failed login.
    const QJsonObject body { { "name", "ada" }, { "password", QString::fromUtf8(kAdaPassword) } };
    const Answer answer = request("POST", "/api/login", QJsonDocument(body).toJson(), origin);
    QCOMPARE(answer.status, 403);
    QVERIFY(!answer.body.value("error").toString().isEmpty());
    QVERIFY(answer.header("Set-Cookie").isEmpty());
}

void TestServeApi::oversizedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("status");
    // Left without the blank line that ends the headers, so that each row using it can add its
    // own. The rows for the chunked and the compressed body also send the right origin and content
    // type, which leaves size as the only reason to refuse them.
    const QByteArray head = "POST /api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // This row sends no Origin, which would earn a 403 on its own. The expected 413 therefore also
    // says that the size is judged before the origin.
    QTest::newRow("body") << head + "Content-Length: 1000000\r\n\r\n" + QByteArray(1000000, 'x')
                          << 413;
    // A body sent in chunks has no length ahead; it is bounded as it comes.
    const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
    // A chunk's size line is hexadecimal: 10000 stands for 65536 bytes. Two chunks make a body of
    // 131072 bytes, and the chunk of size 0 ends it.
    QTest::newRow("chunked body") << head + "Origin: " + m_service.origin().toLatin1()
            + "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk
            + chunk + "0\r\n\r\n" << 413;
    // A compressed body is bounded as it is inflated, not only as sent: a few kilobytes can
    // stand for gigabytes. qCompress gives a zlib stream behind four bytes of its length.
    const QByteArray compressed = qCompress(QByteArray(1000000, 'x'), 9).mid(4);
    // The deflate coding of HTTP is a zlib stream, hence the four bytes cut off above.
    // Content-Length gives the compressed size, roughly a kilobyte, so a check of the declared
    // length passes and only the inflated 1000000 bytes are too many.
    QTest::newRow("compressed body") << head + "Origin: " + m_service.origin().toLatin1()
            + "\r\nContent-Type: application/json\r\nContent-Encoding: deflate\r\n"
            + "Content-Length: " + QByteArray::number(compressed.size()) + "\r\n\r\n"
            + compressed << 413;
    // Forty lines of about 1015 bytes each come to some 40 kilobytes of headers. A GET without a
    // body leaves nothing else that could be too large.
    QByteArray manyHeaders = "GET /api/me HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < 40; ++i)
        manyHeaders += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(1000, 'y') + "\r\n";
    QTest::newRow("headers") << manyHeaders + "\r\n" << 431;
    QTest::newRow("not http") << QByteArray("NONSENSE\r\n\r\n") << 400;
}

void TestServeApi::oversizedRequestsAreRefused()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    // A plain socket is used because QNetworkAccessManager could not send these bytes as they
    // stand, least of all the row that is not HTTP.
    QTcpSocket socket;
    const QUrl url(m_service.origin());
    socket.connectToHost(url.host(), quint16(url.port()));
    QVERIFY(socket.waitForConnected(10000));
    socket.write(raw);
    QByteArray answer;
    // An error body is a flat JSON object, so its first closing brace ends the answer. The loop
    // also ends when the service closes the connection or stays silent for ten seconds. No event
    // loop runs here: waitForReadyRead() is what sends the bytes queued by write().
    while (!answer.contains("}") && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.left(200));
    // Refusals made before a request is fully read must look like those of the API: the headers, a
    // blank line and right after it the JSON object with its error.
    QVERIFY(answer.contains("\r\n\r\n{\"error\":\""));
    QVERIFY(answer.contains("X-Content-Type-Options: nosniff"));
}

void TestServeApi::everyAnswerCarriesTheSecurityHeaders()
{
    // The page's document as well as the API's answers and refusals.
    const std::pair<const char *, const char *> kAnswers[]
        = { { "/api/me", "application/json" }, { "/api/nothing", "application/json" },
              { "/assets/nothing.js", "application/json" }, { "/", "text/html" } };
    for (const auto &[path, type] : kAnswers) {
        const Answer answer = request("GET", QString::fromLatin1(path));
        // No session is open, so /api/me is refused and the made-up paths are not found. The
        // status may differ from path to path; the headers checked below may not.
        QVERIFY(answer.status == 200 || answer.status == 401 || answer.status == 404);
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        const QByteArray policy = answer.header("Content-Security-Policy");
        QVERIFY(policy.contains("frame-ancestors 'none'"));
        QVERIFY(policy.contains("script-src 'self'"));
        QVERIFY(!policy.contains("unsafe-inline"));
        // Only the start is compared, which leaves room for a charset after the type. A missing
        // script is expected as JSON too, not as the HTML page.
        QVERIFY(answer.header("Content-Type").startsWith(type));
    }
    // GET on this path without a session gets 401. The 405 shows that a wrong method is told
    // before the session is looked at.
    QCOMPARE(request("PUT", "/api/me").status, 405);
}

void TestServeApi::searchListsWhatTheToolLists()
{
    QCOMPARE(logIn("ada", kAdaPassword).status, 200);
    // The limit has to exceed the number of calls in the index, since the rows are compared one
    // for one with the full list of the tool. Neither side asks for an order, so their default
    // orders must agree as well.
    const Answer answer = request("GET", "/api/search?limit=1000");
    QCOMPARE(answer.status, 200);
    const ToolRun::Run run = ToolRun::Melkrado({ "search", "--index", "--no-refresh", "--database",
        m_service.database(), "--path", m_service.tree() });
    QCOMPARE(run.exitCode, 0);
    QList<QByteArray> lines = run.out.trimmed().split('\n');
    // The last line the tool prints holds the totals: count, duration and size. It has to come off
    // before the remaining lines are counted against the rows.
    const QList<QByteArray> totals = lines.takeLast().split('\t');
    const QJsonArray rows = answer.body.value("rows").toArray();
    QCOMPARE(rows.size(), lines.size());
    // Keeps the loop below from passing on an empty or nearly empty index.
    QVERIFY(rows.size() >= 4);
    for (int i = 0; i < rows.size(); ++i) {
        // The columns compared are 0 for the channel, 2 for the call time, 3 for the duration and
        // 9 for the record file. A new column in the tool's output shifts these numbers.
        const QList<QByteArray> cells = lines[i].split('\t');
        const QJsonObject row = rows[i].toObject();
        QCOMPARE(row.value("channel").toString().toUtf8(), cells[0]);
        QCOMPARE(row.value("callTime").toString().toUtf8(), cells[2]);
        QCOMPARE(row.value("duration").toString().toUtf8(), cells[3]);
        QCOMPARE(row.value("recordFile").toString().toUtf8(), cells[9]);
    }
    // Duration and size are compared as text, so the service must format them just as the tool
    // does. Only the count is a JSON number.
    const QJsonObject sums = answer.body.value("totals").toObject();
    QCOMPARE(QByteArray::number(sums.value("count").toInt()), totals[0]);
    QCOMPARE(sums.value("duration").toString().toUtf8(), totals[1]);
    QCOMPARE(sums.value("size").toString().toUtf8(), totals[2]);
}

void TestServeApi::searchIsPagedAndSorted()
{
    QCOMPARE(logIn("ada", kAdaPassword).status, 200);
    // Sent without a limit, so the default page must hold every call. The count compared further
    // down would differ from the size of this list otherwise.
    const QJsonArray all
        = request("GET", "/api/search?sort=callTime&descending=1").body.value("rows").toArray();
    QVERIFY(all.size() >= 4);
    // Neighbours are compared as text, and equal times are allowed.
    for (int i = 1; i < all.size(); ++i) {
        QVERIFY(all[i - 1].toObject().value("callTime").toString()
            >= all[i].toObject().value("callTime").toString());
    }
    // Offset 1 skips the newest call and limit 2 takes the next two, so the page must equal
    // entries 1 and 2 of the full list.
    const Answer page = request("GET", "/api/search?sort=callTime&descending=1&offset=1&limit=2");
    QCOMPARE(page.status, 200);
    QCOMPARE(page.body.value("rows").toArray(), (QJsonArray { all[1], all[2] }));
    // The totals cover all matches and not the page: the page has two rows while the count is four
    // or more.
    QCOMPARE(page.body.value("totals").toObject().value("count").toInt(), all.size());
    // In turn: a number out of range, not a number, an unknown sort key, an unknown parameter and
    // a time that cannot be parsed. Each must be refused with 400 and not quietly ignored.
    for (const char *wrong :
        { "offset=-1", "limit=x", "sort=nothing", "colour=red", "from=yesterday" }) {
        const Answer refused = request("GET", QStringLiteral("/api/search?") + wrong);
        QCOMPARE(refused.status, 400);
        QVERIFY(!refused.body.value("error").toString().isEmpty());
    }
}

void TestServeApi::listenerSeesOnlyGrantedChannels()
{
    QCOMPARE(logIn("lee", kLeePassword).status, 200);
    // No filter, a channel lee was not granted, and the granted one. The ungranted channel gives
    // 200 with an empty list and not a refusal.
    for (const QString query : { "", "?channel=03", "?channel=02" }) {
        const Answer answer = request("GET", "/api/search" + query);
        QCOMPARE(answer.status, 200);
        const QJsonArray rows = answer.body.value("rows").toArray();
        for (const QJsonValue &row : rows)
            QCOMPARE(row.toObject().value("channel").toString(), QStringLiteral("02"));
        // The totals must leave out hidden calls too, or the count would tell lee how many there
        // are.
        QCOMPARE(answer.body.value("totals").toObject().value("count").toInt(), rows.size());
        QCOMPARE(rows.size(), query.endsWith(QLatin1String("03")) ? 0 : 1);
    }
}

void TestServeApi::searchNeedsASession()
{
    const Answer answer = request("GET", "/api/search");
    QCOMPARE(answer.status, 401);
    // The key must be missing altogether; an empty list would fail here.
    QVERIFY(answer.body.value("rows").isUndefined());
}

void TestServeApi::actionsAreInTheAuditTrail()
{
    // The trail is never emptied between cases, so its length now marks where the rows of this
    // case begin.
    const int before = int(m_service.auditActions().size());
    QCOMPARE(logIn("lee", "wrong").status, 401);
    QCOMPARE(logIn("lee", kLeePassword).status, 200);
    QCOMPARE(request("GET", "/api/search?channel=02").status, 200);
    QCOMPARE(request("POST", "/api/logout").status, 200);
    // Each request is answered before the next is sent, which fixes the order of the four rows.
    const QStringList rows = m_service.auditActions().mid(before);
    QCOMPARE(rows,
        (QStringList { "lee 127.0.0.1 login-failed", "lee 127.0.0.1 login", "lee 127.0.0.1 search",
            "lee 127.0.0.1 logout" }));
    const ToolRun::Run run = m_service.tool({ "audit" });
    QVERIFY(run.out.contains("channel=02"));
    QVERIFY(run.out.contains("count=1"));
    QVERIFY(!run.out.contains(kLeePassword));
}

void TestServeApi::stopSignalEndsTheService()
{
    // The exit code follows the shell's custom of 128 plus the signal: 143 for SIGTERM, 130 for
    // SIGINT, 129 for SIGHUP. Each turn ends the process, so the next one has to start it again.
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        if (!m_service.running())
            m_service.start();
        QProcess &service = m_service.process();
        ::kill(pid_t(service.processId()), signal);
        QVERIFY(service.waitForFinished(10000));
        // QProcess reports a process killed by an uncaught signal as CrashExit. NormalExit
        // therefore shows that the service handled the signal and left by itself.
        QCOMPARE(service.exitStatus(), QProcess::NormalExit);
        QCOMPARE(service.exitCode(), 128 + signal);
    }
}

void TestServeApi::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Status 2 stands for arguments that cannot be accepted, 1 for a start that fails although
    // they are well formed, as with the unreadable certificate.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no listen") << QStringList {} << 2 << QByteArray("--listen ADDR:PORT is needed");
    QTest::newRow("no port") << QStringList { "--listen", "127.0.0.1" } << 2
                             << QByteArray("--listen wants ADDR:PORT");
    QTest::newRow("port too large") << QStringList { "--listen", "127.0.0.1:70000" } << 2
                                    << QByteArray("--listen wants ADDR:PORT");
    // Port 0 asks for any free port, so the address alone is at fault in this row.
    QTest::newRow("every address without TLS")
        << QStringList { "--listen", "0.0.0.0:0" } << 2 << QByteArray("only on a loopback address");
    QTest::newRow("certificate without key") << QStringList { "--listen", "127.0.0.1:0",
        "--tls-cert", "x.pem" } << 2 << QByteArray("--tls-cert and --tls-key go together");
    QTest::newRow("unreadable certificate") << QStringList { "--listen", "127.0.0.1:0",
        "--tls-cert", "/nonexistent/cert.pem", "--tls-key",
        "/nonexistent/key.pem" } << 1 << QByteArray("the TLS certificate or key cannot be read");
    QTest::newRow("path not a folder") << QStringList { "--listen", "127.0.0.1:0", "--path",
        "/nonexistent/tree" } << 2 << QByteArray("is not a folder");
    QTest::newRow("unknown option") << QStringList { "--listen", "127.0.0.1:0", "--colour" } << 2
                                    << QByteArray("unknown option '--colour'");
}

void TestServeApi::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    QProcess service;
    const QByteArray said = m_service.started(service, arguments);
    service.waitForFinished(10000); // false when it has ended already
    // Checked before the exit code, which means nothing while the process still runs.
    QCOMPARE(service.state(), QProcess::NotRunning);
    QCOMPARE(service.exitCode(), status);
    QVERIFY2(said.contains(message), said.constData());
}

// A second service on the port of a running one would share its connections with it, each
// client landing on one or the other.
void TestServeApi::aPortInUseIsRefused()
{
    if (!m_service.running())
        m_service.start();
    const QString listen = m_service.origin().mid(int(qstrlen("http://")));
    QProcess second;
    const QByteArray said = m_service.started(second, { "--listen", listen });
    const bool listened = said.contains("listening on");
    // Should the second service have started after all, it is told to stop first, so that the wait
    // below does not run its full ten seconds before the case fails.
    if (listened)
        second.terminate();
    second.waitForFinished(10000); // false when it has ended already
    QVERIFY2(!listened, said.constData());
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(said.contains("cannot listen on"), said.constData());
}

void TestServeApi::insecureIsSaidAtStart()
{
    QProcess service;
    const QByteArray said = m_service.started(service, { "--listen", "127.0.0.1:0", "--insecure" });
    QVERIFY2(said.contains("--insecure: serving without TLS"), said.constData());
    service.terminate();
    QVERIFY(service.waitForFinished(10000));
}

void TestServeApi::tlsServesWithASecureCookie()
{
    const QString key = m_service.filePath(QStringLiteral("key.pem"));
    const QString certificate = m_service.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // Makes a self-signed certificate for 127.0.0.1. With -nodes the key has no passphrase, which
    // the service would have no one to ask for. The openssl program must be on the PATH.
    openssl.start(QStringLiteral("openssl"),
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
            "-keyout", key, "-out", certificate });
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
    QProcess service;
    const QByteArray said = m_service.started(
        service, { "--listen", "127.0.0.1:0", "--tls-cert", certificate, "--tls-key", key });
    const int at = said.indexOf("https://");
    QVERIFY2(at >= 0, said.constData());
    // logIn() goes to the origin set in the shared service object, so that is pointed at the TLS
    // process for one login. It is put back before the answer is checked, because a failing
    // QCOMPARE leaves the function at once and later cases would be sent to the wrong address.
    const QString plainOrigin = m_service.origin();
    m_service.setOrigin(QString::fromLatin1(said.mid(at).trimmed()));
    QFile pem(certificate);
    QVERIFY(pem.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // A self-signed certificate is its own authority, so making it the only trusted one lets the
    // handshake succeed with verification left on.
    tls.setCaCertificates(QSslCertificate::fromData(pem.readAll()));
    QSslConfiguration::setDefaultConfiguration(tls);
    const Answer answer = logIn("ada", kAdaPassword);
    m_service.setOrigin(plainOrigin);
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.header("Set-Cookie").endsWith("; Secure"));
    QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
    service.terminate();
    QVERIFY(service.waitForFinished(10000));
}

void TestServeApi::failedLoginsAreHeldBack()
{
    if (!m_service.running())
        m_service.start();
    // Each failure past the third holds the next login back a second or more, so a refusal
    // comes whatever the pace of the attempts.
    Answer answer;
    // Eight attempts are a ceiling; the loop stops at the first 429.
    for (int attempt = 0; attempt < 8 && answer.status != 429; ++attempt) {
        answer = logIn("zed", "guess");
        QVERIFY(answer.status == 401 || answer.status == 429);
    }
    QCOMPARE(answer.status, 429);
    // toInt() gives 0 for a header that is missing or not a number, so this also checks that it is
    // there.
    QVERIFY(answer.header("Retry-After").toInt() >= 1);
    QVERIFY(!answer.body.value("error").toString().isEmpty());
    QVERIFY(answer.header("Set-Cookie").isEmpty());
    // Held back, the right password is refused too, without being tried.
    const Answer right = logIn("ada", kAdaPassword);
    // The name differs from the one that failed, so the hold applies to the address and not to the
    // account.
    QCOMPARE(right.status, 429);
    QVERIFY(m_service.auditActions().contains(QStringLiteral("zed 127.0.0.1 login-failed")));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int status = 0;
    for (const char *backend : IndexFixture::kBackends) {
        TestServeApi test(QString::fromLatin1(backend));
        // qExec() returns the number of failed cases. Joining the results with OR keeps a failure
        // of one backend from being lost when the next one passes.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "test_serveapi.moc"

#pragma once

#include "../index/indexfixture.h"
#include "../index/toolrun.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A real "melkrado serve" on a free loopback port, as a browser meets it: over an indexed sample
// tree on one backend of the index, with the administrator "ada" and the listener "lee" (channel
// 02), driven over HTTP with a cookie jar of its own.
namespace RunningService {

inline const QByteArray kAdaPassword = "ada's long password";
inline const QByteArray kLeePassword = "lee's long password";

struct Answer {
    int status = 0;
    QByteArray bytes; // the body as sent
    QJsonObject body; // the body read as a JSON object, when it is one
    QList<QNetworkReply::RawHeaderPair> headers;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &pair : headers) {
            if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
                return pair.second;
        }
        return {};
    }
};

class Service {
public:
    explicit Service(const QString &backend)
        : m_backend(backend)
    {
    }
    ~Service() { stop(); }

    // Makes and indexes the sample tree, adds the two accounts and starts the service with
    // extraArguments; a failure is the running test's.
    void setUp(const QStringList &extraArguments = {})
    {
        QVERIFY(m_folder.isValid());
        m_tree = m_folder.filePath(QStringLiteral("tree"));
        m_database = m_folder.filePath(QStringLiteral("index.sqlite"));
        if (m_backend == QLatin1String("postgresql")) {
            m_backends.startPostgreSql();
            m_database = m_backends.postgresAddress();
            QVERIFY(m_backends.emptyIndex(m_backend, m_folder.path()) != nullptr);
        }
        QVERIFY(QDir().mkpath(m_tree));
        QVERIFY(IndexFixture::MakeBaseTree(QFile::encodeName(m_tree)));
        QCOMPARE(tool({ "index", "--path", m_tree }).exitCode, 0);
        addAccount({ "ada", "--admin" }, kAdaPassword);
        addAccount({ "lee", "--channels", "02" }, kLeePassword);
        start(extraArguments);
    }

    // Runs "melkrado TOOLARGUMENTS --database" on the service's database.
    ToolRun::Run tool(const QStringList &arguments) const
    {
        return ToolRun::Melkrado(
            arguments + QStringList { QStringLiteral("--database"), m_database });
    }

    void addAccount(const QStringList &arguments, const QByteArray &password)
    {
        const QStringList command = QStringList { QStringLiteral("user"), QStringLiteral("add") }
            + arguments + QStringList { QStringLiteral("--database"), m_database };
        QCOMPARE(ToolRun::MelkradoWithInput(command, password + '\n').exitCode, 0);
    }

    // Starts "melkrado serve" over the tree with arguments; what it said until it listened, or
    // until it ended.
    QByteArray started(QProcess &service, const QStringList &arguments) const
    {
        service.setReadChannel(QProcess::StandardError);
        QStringList command { "serve", "--path", m_tree, "--database", m_database };
        // Conversions go to the test's folder, not to the user's own cache.
        if (!arguments.contains(QStringLiteral("--cache")))
            command += QStringList { QStringLiteral("--cache"), m_folder.filePath("cache") };
        service.start(QStringLiteral(MELKRADO_BINARY), command + arguments);
        if (!service.waitForStarted())
            return "cannot start " MELKRADO_BINARY;
        QByteArray said;
        while (!said.contains("listening on") && service.waitForReadyRead(30000))
            said += service.readAllStandardError();
        return said + service.readAllStandardError();
    }

    // Starts the service on a free loopback port; its origin is then origin().
    void start(const QStringList &extraArguments = {})
    {
        stop();
        const QByteArray said
            = started(m_service, QStringList { "--listen", "127.0.0.1:0" } + extraArguments);
        const int at = said.indexOf("http://");
        QVERIFY2(at >= 0, said.constData());
        m_origin = QString::fromLatin1(said.mid(at).trimmed());
    }

    void stop()
    {
        if (m_service.state() == QProcess::NotRunning)
            return;
        m_service.terminate();
        m_service.waitForFinished(10000);
    }

    bool running() const { return m_service.state() != QProcess::NotRunning; }
    QProcess &process() { return m_service; }

    // Starts a browser without cookies.
    void forgetCookies() { m_network = std::make_unique<QNetworkAccessManager>(); }
    QNetworkCookieJar *cookies()
    {
        if (!m_network)
            forgetCookies();
        return m_network->cookieJar();
    }

    // Sends a request to path; origin "self" sends the service's own Origin, "" none.
    Answer request(const QByteArray &method, const QString &path, const QByteArray &body = {},
        const QByteArray &origin = "self", const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        if (!m_network)
            forgetCookies();
        QNetworkRequest request(QUrl(m_origin + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!origin.isEmpty())
            request.setRawHeader("Origin", origin == "self" ? m_origin.toLatin1() : origin);
        for (const auto &header : headers)
            request.setRawHeader(header.first, header.second);
        QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.bytes = reply->readAll();
        answer.body = QJsonDocument::fromJson(answer.bytes).object();
        answer.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return answer;
    }

    Answer logIn(const QByteArray &name, const QByteArray &password)
    {
        const QJsonObject body { { "name", QString::fromUtf8(name) },
            { "password", QString::fromUtf8(password) } };
        return request("POST", "/api/login", QJsonDocument(body).toJson());
    }

    // The audit trail's rows as "ACCOUNT PEER ACTION", oldest first.
    QStringList auditActions() const
    {
        QStringList actions;
        for (const QByteArray &line : tool({ "audit" }).out.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 4)
                actions += QString::fromUtf8(fields[1] + ' ' + fields[2] + ' ' + fields[3]);
        }
        return actions;
    }

    const QString &backend() const { return m_backend; }
    const QString &tree() const { return m_tree; }
    const QString &database() const { return m_database; }
    const QString &origin() const { return m_origin; }
    // Another origin to send requests to, as a second service of the same tree gives it.
    void setOrigin(const QString &origin) { m_origin = origin; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QString m_backend;
    IndexFixture::Backends m_backends;
    QTemporaryDir m_folder;
    QString m_tree;
    QString m_database;
    QProcess m_service;
    QString m_origin;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace RunningService

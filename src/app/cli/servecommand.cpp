#include "commands.h"
#include "searchoptions.h"
#include "serviceoptions.h"
#include "stopsignals.h"

#include "search/searchpath.h"
#include "serve/browserservice.h"
#include "serve/httpserver.h"

#include <QFileInfo>
#include <QHostAddress>

#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const char kCommand[] = "serve";

struct ServeOptions {
    QString host;
    int port = 0;
    std::optional<QString> database;
    QStringList roots;
    bool insecure = false;
    HttpTls tls;
    AudioCacheSetup audioCache;
    SessionLimits sessions;
};

constexpr qint64 kMegabyte = 1024 * 1024;
constexpr int kMostCacheMegabytes = 1024 * 1024;

// "--cache DIR" and "--cache-size MB" into the audio cache's setup.
QString TakeCacheOptions(QStringList *arguments, AudioCacheSetup *cache)
{
    std::optional<QString> folder, size;
    QString error = TakeOptionValue(arguments, QStringLiteral("--cache"), &folder);
    if (error.isEmpty())
        error = TakeOptionValue(arguments, QStringLiteral("--cache-size"), &size);
    cache->folder = folder.value_or(DefaultAudioCacheFolder());
    bool ok = true;
    const int megabytes = size ? size->toInt(&ok) : int(cache->mostBytes / kMegabyte);
    if (error.isEmpty() && (!ok || megabytes < 1 || megabytes > kMostCacheMegabytes))
        error = QStringLiteral("--cache-size wants megabytes from 1 to %1, not '%2'")
                    .arg(kMostCacheMegabytes)
                    .arg(size.value_or(QString()));
    if (error.isEmpty() && cache->folder.isEmpty())
        error = QStringLiteral("--cache needs a folder");
    cache->mostBytes = megabytes * kMegabyte;
    return error;
}

// "ADDR:PORT", the address of IPv6 in brackets.
QString ParseListen(const QString &text, ServeOptions *options)
{
    const int colon = text.lastIndexOf(u':');
    bool ok = false;
    options->port = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    options->host = text.left(colon);
    if (options->host.startsWith(u'[') && options->host.endsWith(u']'))
        options->host = options->host.mid(1, options->host.size() - 2);
    if (!ok || options->port < 0 || options->port > 65535 || options->host.isEmpty())
        return QStringLiteral("--listen wants ADDR:PORT, not '%1'").arg(text);
    return {};
}

bool IsLoopback(const QString &host)
{
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// Every "--path ROOT" (or "--path=ROOT"), each an existing folder, canonical.
QString TakeRoots(QStringList *arguments, QStringList *roots)
{
    for (int i = 0; i < arguments->size(); ++i) {
        const QString argument = arguments->at(i);
        QString path;
        if (argument.startsWith(QLatin1String("--path=")))
            path = argument.mid(7);
        else if (argument != QLatin1String("--path"))
            continue;
        else if (i + 1 < arguments->size())
            path = arguments->takeAt(i + 1);
        else
            return QStringLiteral("--path needs a value");
        arguments->removeAt(i--);
        const QString canonical = CanonicalFolderPath(path);
        if (path.isEmpty() || !QFileInfo(canonical).isDir())
            return QStringLiteral("--path '%1' is not a folder").arg(path);
        roots->append(canonical);
    }
    return roots->isEmpty() ? QStringLiteral("--path ROOT is needed") : QString();
}

// "--session-idle SECONDS" and "--session-lifetime SECONDS", each 1 second to a year.
QString TakeSessionLimits(QStringList *arguments, SessionLimits *limits)
{
    constexpr qint64 kLongestSeconds = 366LL * 24 * 60 * 60;
    for (const auto &[name, limit] : { std::pair { "--session-idle", &limits->idleMs },
             std::pair { "--session-lifetime", &limits->lifetimeMs } }) {
        std::optional<QString> value;
        const QString error = TakeOptionValue(arguments, QLatin1String(name), &value);
        if (!error.isEmpty())
            return error;
        if (!value)
            continue;
        bool ok = false;
        const qint64 seconds = value->toLongLong(&ok);
        if (!ok || seconds < 1 || seconds > kLongestSeconds)
            return QStringLiteral("%1 wants seconds from 1 to %2, not '%3'")
                .arg(QLatin1String(name), QString::number(kLongestSeconds), *value);
        *limit = seconds * 1000;
    }
    return {};
}

QString ParseServeOptions(QStringList arguments, ServeOptions *options)
{
    std::optional<QString> listen, certificate, key;
    options->insecure = TakeFlag(&arguments, QStringLiteral("--insecure"));
    QString error = TakeOptionValue(&arguments, QStringLiteral("--listen"), &listen);
    for (const auto &[name, value] : { std::pair { "--database", &options->database },
             std::pair { "--tls-cert", &certificate }, std::pair { "--tls-key", &key } }) {
        if (error.isEmpty())
            error = TakeOptionValue(&arguments, QLatin1String(name), value);
    }
    if (error.isEmpty())
        error = TakeCacheOptions(&arguments, &options->audioCache);
    if (error.isEmpty())
        error = TakeSessionLimits(&arguments, &options->sessions);
    if (error.isEmpty())
        error = TakeRoots(&arguments, &options->roots);
    if (error.isEmpty())
        error = UnknownOption(arguments);
    if (error.isEmpty() && !arguments.isEmpty())
        error = QStringLiteral("unexpected argument '%1'").arg(arguments.first());
    if (error.isEmpty())
        error = listen ? ParseListen(*listen, options)
                       : QStringLiteral("--listen ADDR:PORT is needed");
    if (error.isEmpty() && certificate.has_value() != key.has_value())
        error = QStringLiteral("--tls-cert and --tls-key go together");
    options->tls = { certificate.value_or(QString()), key.value_or(QString()) };
    if (error.isEmpty() && !options->tls.enabled() && !options->insecure
        && !IsLoopback(options->host))
        error = QStringLiteral("without TLS the service listens only on a loopback address;"
                               " --insecure listens on %1 all the same")
                    .arg(options->host);
    return error;
}

// The query's criteria as the search options take them, searching folder.
QString MakeServiceSearch(
    const QList<QPair<QString, QString>> &criteria, const QString &folder, SearchRequest *request)
{
    static const QStringList kFlags = { QStringLiteral("long-distance"), QStringLiteral("local"),
        QStringLiteral("outgoing"), QStringLiteral("incoming") };
    static const QStringList kValues = { QStringLiteral("channel"), QStringLiteral("user"),
        QStringLiteral("ext"), QStringLiteral("trunk"), QStringLiteral("number"),
        QStringLiteral("min-duration"), QStringLiteral("from"), QStringLiteral("to"),
        QStringLiteral("type"), QStringLiteral("lang") };
    QStringList arguments = { QStringLiteral("--lang=en") };
    for (const auto &[name, value] : criteria) {
        if (kFlags.contains(name) && value == QLatin1String("1"))
            arguments += QStringLiteral("--") + name;
        else if (kValues.contains(name))
            arguments += QStringLiteral("--%1=%2").arg(name, value);
        else if (!kFlags.contains(name))
            return QStringLiteral("no search criterion '%1'").arg(name);
    }
    arguments += QStringLiteral("--path=") + folder;
    const SearchOptionsParse parse = ParseSearchOptions(arguments);
    if (!parse.ok)
        return parse.error;
    *request = MakeSearchRequest(parse.options);
    return {};
}

QString OriginHost(const QString &host)
{
    return host.contains(u':') ? u'[' + host + u']' : host;
}

BrowserServiceSetup MakeSetup(const ServeOptions &options, const IndexLocation &location, int port)
{
    BrowserServiceSetup setup;
    setup.database = location;
    setup.roots = options.roots;
    // A shared index is kept fresh by its indexer; one's own is refreshed as a search refreshes it.
    IndexUse use;
    use.location = location;
    use.refresh = location.kind == IndexLocation::SqliteFile;
    setup.index = use;
    setup.makeSearchRequest = MakeServiceSearch;
    setup.secure = options.tls.enabled();
    setup.audioCache = options.audioCache;
    setup.sessions = options.sessions;
    setup.stopping = [] { return StopSignal() != 0; };
    const QString scheme = setup.secure ? QStringLiteral("https://") : QStringLiteral("http://");
    const QString portText = u':' + QString::number(port);
    setup.origins = { scheme + OriginHost(options.host) + portText };
    if (IsLoopback(options.host))
        setup.origins += scheme + QStringLiteral("localhost") + portText;
    setup.originFromHost = QHostAddress(options.host) == QHostAddress::AnyIPv4
        || QHostAddress(options.host) == QHostAddress::AnyIPv6;
    return setup;
}

// Serves on the pool until a stop signal; the pool ends once its connections end, which the
// server's idle bound keeps within a second.
void ServeUntilStopped(HttpServer &server)
{
    std::atomic<bool> served { false };
    std::thread serving([&server, &served] {
        server.serve();
        served = true;
    });
    while (StopSignal() == 0 && !served)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A stop asked before the server ran has nothing to end, so it is asked until it ends.
    while (!served) {
        server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    serving.join();
}

} // namespace

int RunServeCommand(const QStringList &arguments)
{
    ServeOptions options;
    QString error = ParseServeOptions(arguments, &options);
    const IndexLocationParse parsed = ParseIndexLocation(options.database.value_or(QString()));
    if (error.isEmpty())
        error = parsed.error;
    if (!error.isEmpty())
        return ServiceCommandError(kCommand, error, 2);
    CatchStopSignals();
#if defined(__GLIBC__)
    // Each of the many threads requests and searches run on would otherwise get a heap of its
    // own, each keeping memory it freed: a few shared heaps keep the service small.
    mallopt(M_ARENA_MAX, 4);
#endif
    if (options.insecure && !options.tls.enabled())
        std::fprintf(stderr, "melkrado serve: --insecure: serving without TLS on %s\n",
            options.host.toLocal8Bit().constData());
    auto service = std::make_unique<BrowserService>(BrowserServiceSetup {});
    HttpServer server([&service](const HttpRequest &request) { return service->answer(request); },
        BrowserService::refusal, HttpServerLimits(), options.tls);
    if (!server.problem().isEmpty())
        return ServiceCommandError(kCommand, server.problem(), 1);
    if (!server.bind(options.host, options.port, &error))
        return ServiceCommandError(kCommand, error, 1);
    service = std::make_unique<BrowserService>(MakeSetup(options, parsed.location, server.port()));
    const ServiceResult opened = service->open();
    if (!opened.ok())
        return ServiceCommandError(kCommand, opened.message, 1);
    std::fprintf(
        stderr, "melkrado serve: listening on %s\n", qPrintable(service->setup().origins.first()));
    std::fflush(stderr);
    ServeUntilStopped(server);
    return 128 + StopSignal(); // as every command ends at a stop signal
}

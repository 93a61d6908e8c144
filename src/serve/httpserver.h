#pragma once

#include "serve/httpexchange.h"

#include <QString>

#include <functional>
#include <memory>

/// How much the server takes and keeps open; what is past a bound is refused.
struct HttpServerLimits {
    // Connections served at once: each holds a thread while it is open, a listener's stream
    // for as long as it plays, so there are enough for a hundred listeners and the searches.
    int threads = 192;
    qsizetype bodyBytes = 64 * 1024;
    int keepAliveRequests = 100;
    // A connection this long without a request, or a request read this slowly, ends; a stop
    // waits for them, so it bounds the time a stop takes.
    int idleSeconds = 1;
    int writeSeconds = 5; // an answer the client does not take this long is dropped
};

/// Certificate and key files for TLS; both empty serves plain HTTP.
struct HttpTls {
    QString certificateFile;
    QString keyFile;
    bool enabled() const { return !certificateFile.isEmpty(); }
};

/// An HTTP/1.1 server on the library's thread pool that hands every request, whatever its
/// method, to one handler. The only user of the HTTP library's header.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    /// The answer to a request the server refused before any handler (too large, malformed).
    using Refusal = std::function<HttpResponse(int status)>;

    HttpServer(
        Handler handler, Refusal refusal, const HttpServerLimits &limits, const HttpTls &tls = {});
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    /// Why the server cannot serve (a certificate or key that cannot be read), or "".
    QString problem() const;
    /// Binds host and port (0: a free one); false with a message when it cannot.
    bool bind(const QString &host, int port, QString *error);
    int port() const { return m_port; }
    /// Answers requests on the pool until stop(); call after bind.
    void serve();
    /// Ends serve(); may be called from any thread.
    void stop();

private:
    struct Library;
    std::unique_ptr<Library> m_library;
    int m_port = 0;
};

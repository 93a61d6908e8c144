#include "serve/httpserver.h"

#include <httplib.h>

#include <exception>

#include <sys/socket.h>

struct HttpServer::Library {
    std::unique_ptr<httplib::Server> server;
    Handler handler;
    Refusal refusal;
};

namespace {

// The library of this version answers Range headers itself, without checking them against the
// body's length, for every answer; the service answers ranges on its own, so the library's
// reading of them is dropped. The request is the library's own, not a constant one.
void DropLibraryRanges(const httplib::Request &request)
{
    const_cast<httplib::Request &>(request).ranges.clear();
}

HttpRequest ToRequest(const httplib::Request &request, bool withRange = true)
{
    HttpRequest out;
    out.method = QByteArray::fromStdString(request.method);
    out.path = QByteArray::fromStdString(request.path);
    for (const auto &[name, value] : request.params)
        out.query.append({ QString::fromStdString(name), QString::fromStdString(value) });
    for (const auto &[name, value] : request.headers) {
        const QByteArray lowerName = QByteArray::fromStdString(name).toLower();
        if (!withRange && lowerName == "range")
            continue;
        out.headers.append({ lowerName, QByteArray::fromStdString(value) });
        out.headerBytes += qsizetype(name.size() + value.size());
    }
    out.body = QByteArray::fromStdString(request.body);
    out.peer = QString::fromStdString(request.remote_addr);
    return out;
}

void WriteResponse(const HttpResponse &answer, httplib::Response &response)
{
    response.status = answer.status;
    for (const auto &[name, value] : answer.headers)
        response.set_header(name.toStdString(), value.toStdString());
    if (!answer.streamed || answer.streamedLength == 0) {
        response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        return;
    }
    response.set_content_provider(size_t(answer.streamedLength), answer.contentType.toStdString(),
        [provider = answer.streamed](size_t offset, size_t length, httplib::DataSink &sink) {
            return provider(qint64(offset), qint64(length),
                [&sink](const char *data, qint64 size) { return sink.write(data, size_t(size)); });
        });
}

// Whether the library refused a request for a Range header it cannot read, before reading any
// body: the service's own refusals always have a body, and its streamed answers are never
// refusals.
bool UnreadableRange(const httplib::Request &request, const httplib::Response &response)
{
    return response.status == 416 && response.body.empty() && request.has_header("Range")
        && (request.method == "GET" || request.method == "HEAD");
}

// Reads the request's body, at most limit bytes of it, into the request; false when it is larger
// (413), or cannot be read or is not one piece (400), with that status in *refusal. The library
// bounds only the length a body gives ahead: a chunked one it would read whole, and a compressed
// one inflate whole. The receiver is handed the inflated bytes.
bool ReadBody(const httplib::Request &request, const httplib::Response &response,
    const httplib::ContentReader &reader, qsizetype limit, int *refusal)
{
    *refusal = 400;
    if (request.is_multipart_form_data())
        return false;
    std::string body;
    const bool read = reader([&body, limit](const char *data, size_t length) {
        body.append(data, length);
        return body.size() <= size_t(limit);
    });
    if (body.size() > size_t(limit) || response.status == 413)
        *refusal = 413;
    if (!read || *refusal == 413)
        return false;
    const_cast<httplib::Request &>(request).body = std::move(body);
    return true;
}

// The library's own options add SO_REUSEPORT, with which a second service binds the port of a
// running one and the system deals the connections out between them; a restart needs only
// SO_REUSEADDR, to bind past the last run's closing connections.
void SetSocketOptions(int socket)
{
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace

HttpServer::HttpServer(
    Handler handler, Refusal refusal, const HttpServerLimits &limits, const HttpTls &tls)
    : m_library(std::make_unique<Library>())
{
    m_library->handler = std::move(handler);
    m_library->refusal = std::move(refusal);
    httplib::Server *server = nullptr;
    if (tls.enabled()) {
        server = new httplib::SSLServer(
            tls.certificateFile.toLocal8Bit().constData(), tls.keyFile.toLocal8Bit().constData());
    } else {
        server = new httplib::Server;
    }
    m_library->server.reset(server);
    const int threads = limits.threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    // The library writes head and body apart: without this, Nagle's rule and the client's
    // delayed acknowledgement hold every answer some 40 ms.
    server->set_tcp_nodelay(true);
    server->set_socket_options(SetSocketOptions);
    server->set_payload_max_length(size_t(limits.bodyBytes));
    server->set_keep_alive_max_count(size_t(limits.keepAliveRequests));
    server->set_keep_alive_timeout(limits.idleSeconds);
    server->set_read_timeout(limits.idleSeconds, 0);
    server->set_write_timeout(limits.writeSeconds, 0);
    Library *library = m_library.get();
    const auto answer = [library](const httplib::Request &request, httplib::Response &response) {
        DropLibraryRanges(request);
        WriteResponse(library->handler(ToRequest(request)), response);
    };
    const qsizetype bodyBytes = limits.bodyBytes;
    const auto answerWithBody
        = [library, answer, bodyBytes](const httplib::Request &request, httplib::Response &response,
              const httplib::ContentReader &reader) {
              int refusal = 0;
              if (ReadBody(request, response, reader, bodyBytes, &refusal)) {
                  answer(request, response);
                  return;
              }
              WriteResponse(library->refusal(refusal), response);
              // The rest of the body is not read, so nothing more can be read from the connection.
              response.set_header("Connection", "close");
          };
    for (const char *pattern : { ".*" }) {
        server->Get(pattern, answer);
        server->Post(pattern, answerWithBody);
        server->Put(pattern, answerWithBody);
        server->Patch(pattern, answerWithBody);
        server->Delete(pattern, answerWithBody);
        server->Options(pattern, answer);
    }
    // The library's own refusals (413, 400, 404 of an unknown method) get the service's form.
    // A Range header that cannot be read is ignored, as a range that is not well formed may be.
    server->set_error_handler(
        [library](const httplib::Request &request, httplib::Response &response) {
            if (UnreadableRange(request, response)) {
                DropLibraryRanges(request);
                WriteResponse(library->handler(ToRequest(request, false)), response);
            } else if (response.body.empty()) {
                WriteResponse(library->refusal(response.status), response);
            }
        });
    server->set_exception_handler(
        [library](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
            WriteResponse(library->refusal(500), response);
        });
}

HttpServer::~HttpServer() = default;

QString HttpServer::problem() const
{
    return m_library->server->is_valid()
        ? QString()
        : QStringLiteral("the TLS certificate or key cannot be read");
}

bool HttpServer::bind(const QString &host, int port, QString *error)
{
    httplib::Server &server = *m_library->server;
    const std::string address = host.toStdString();
    m_port = port == 0 ? server.bind_to_any_port(address) : port;
    if ((port == 0 && m_port > 0) || (port != 0 && server.bind_to_port(address, port)))
        return true;
    *error = QStringLiteral("cannot listen on %1 port %2").arg(host).arg(port);
    return false;
}

void HttpServer::serve()
{
    m_library->server->listen_after_bind();
}

void HttpServer::stop()
{
    m_library->server->stop();
}

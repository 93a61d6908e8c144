#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

/// One request as the service's routes see it, independent of the HTTP library.
struct HttpRequest {
    QByteArray method;
    QByteArray path; // without the query
    QList<QPair<QString, QString>> query; // decoded, in their order
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;
    QString peer; // the client's address
    qsizetype headerBytes = 0; // the names and values of every header, summed

    /// The first value of the header name (lower case), or empty.
    QByteArray header(const char *name) const;
    /// The last value of the query parameter name, or empty.
    QString queryValue(const QString &name) const;
    /// The path's part at index between "/" (0 is the empty part before the first "/"), as
    /// text, or empty.
    QString pathPart(int index) const;
};

/// Takes the next bytes of a streamed body; false when they cannot be sent (the client left).
using HttpBodyWriter = std::function<bool(const char *data, qint64 size)>;
/// Hands on some of the body's bytes from offset, at most length of them but at least one,
/// through write, waiting for them when they are still being made; false ends the answer
/// unfinished (the connection is then closed, as its length was promised).
using HttpBodyProvider
    = std::function<bool(qint64 offset, qint64 length, const HttpBodyWriter &write)>;

/// One answer of the service.
struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    // When set, the body instead: streamedLength bytes, sent as the provider hands them on, so
    // a large answer is never held in memory whole.
    HttpBodyProvider streamed;
    qint64 streamedLength = 0;
    QList<QPair<QByteArray, QByteArray>> headers;

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({ name, value });
    }
};

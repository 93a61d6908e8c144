#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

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

/// One answer of the service.
struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({ name, value });
    }
};

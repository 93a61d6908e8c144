/*
 * Looks up headers, query parameters and path parts by linear search or splitting.
 */
#include "serve/httpexchange.h"

QByteArray HttpRequest::header(const char *name) const
{
    for (const auto &header : headers) {
        if (header.first == name)
            return header.second;
    }
    return {};
}

QString HttpRequest::queryValue(const QString &name) const
{
    QString value;
    // Runs to the end so that a repeated parameter's last value wins: "a=1&a=2" gives "2".
    for (const auto &parameter : query) {
        if (parameter.first == name)
            value = parameter.second;
    }
    return value;
}

QString HttpRequest::pathPart(int index) const
{
    // "/api/audio/7" splits into "", "api", "audio" and "7", so index 2 is "audio".
    const QList<QByteArray> parts = path.split('/');
    return index < parts.size() ? QString::fromUtf8(parts[index]) : QString();
}

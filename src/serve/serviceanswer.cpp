/*
 * Builds the service's JSON answers and reads the parts of a request that routes share.
 * ErrorAnswer and StoreFailureAnswer both end in JsonAnswer, which gives refusals one shape.
 * SessionCookie and SessionTokenOf are a pair tied by kSessionCookie: what the first writes, the
 * second finds in a later request's Cookie header.
 */
#include "serve/serviceanswer.h"

#include "serve/account.h"
#include "serve/serviceresult.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

HttpResponse JsonAnswer(int status, const QJsonObject &body)
{
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return response;
}

HttpResponse ErrorAnswer(int status, const QString &message)
{
    return JsonAnswer(status, QJsonObject { { QStringLiteral("error"), message } });
}

namespace {

// The one inline style the page holds: the <style> wavesurfer.js writes into its player's shadow
// root, whose text names the waveform's height, 96 px and 80 px on a phone. Allowed by its hash
// alone; web/tests/assets.spec.mjs hashes what the browser holds, so another wavesurfer or
// height fails there.
constexpr char kWaveStyleHashes[] = "'sha256-Y/8t1dAKa3ay+RZEiEFEDr8dFiQhpaFvYXXUfT3p6ZU=' "
                                    "'sha256-jyz+/aSLcvl4pJ7PjuSvFYlSCgBZG3DNB5lmp1dZ7ms='";

} // namespace

void AddSecurityHeaders(HttpResponse *response)
{
    response->addHeader("Content-Security-Policy",
        QByteArray("default-src 'self'; script-src 'self'; style-src 'self' ") + kWaveStyleHashes
            + "; object-src 'none'; base-uri 'none'; frame-ancestors 'none'");
    response->addHeader("X-Content-Type-Options", "nosniff");
    response->addHeader("X-Frame-Options", "DENY");
    // A caching rule the answer already has is kept, so a route must set its own before this runs;
    // one added afterwards would not be seen here.
    const bool cacheGiven = std::any_of(response->headers.cbegin(), response->headers.cend(),
        [](const auto &header) { return header.first == "Cache-Control"; });
    if (!cacheGiven)
        response->addHeader("Cache-Control", "no-store");
    response->addHeader("Referrer-Policy", "no-referrer");
}

QByteArray SessionCookie(const QString &token, bool secure)
{
    QByteArray cookie = QByteArray(kSessionCookie) + '=' + token.toLatin1()
        + "; Path=/; HttpOnly; SameSite=Strict";
    // A browser drops a cookie on Max-Age=0 only if name and path match the stored one, which is
    // why both forms share the same beginning.
    if (token.isEmpty())
        cookie += "; Max-Age=0";
    if (secure)
        cookie += "; Secure";
    return cookie;
}

std::optional<QJsonObject> RequestObject(const HttpRequest &request)
{
    // The parser reports empty input as an error, so a request without a body has to be handled
    // before it.
    if (request.body.isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    // Valid JSON of another kind, such as the array [1], is turned down just like malformed text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString SessionTokenOf(const HttpRequest &request)
{
    // The "=" belongs to the prefix so that a cookie whose name merely begins the same way does
    // not match.
    const QByteArray prefix = QByteArray(kSessionCookie) + '=';
    for (const auto &header : request.headers) {
        // The comparison is with the lower-case name, so it relies on the request holding its
        // header names in lower case.
        if (header.first != "cookie")
            continue;
        // "a=1; melkrado_session=abc" splits into "a=1" and " melkrado_session=abc"; trimming
        // removes the space and the result is "abc". The first match wins.
        for (const QByteArray &part : header.second.split(';')) {
            const QByteArray cookie = part.trimmed();
            if (cookie.startsWith(prefix))
                return QString::fromLatin1(cookie.mid(prefix.size()));
        }
    }
    return {};
}

HttpResponse StoreFailureAnswer(const ServiceResult &result)
{
    std::fprintf(stderr, "melkrado serve: %s\n", result.message.toLocal8Bit().constData());
    // Busy becomes 503 because the same request may succeed once the other writer is done.
    return ErrorAnswer(result.code == ServiceResult::Busy ? 503 : 500,
        QStringLiteral("the service's store cannot be used now"));
}

QJsonObject AccountJson(const Account &account)
{
    return QJsonObject { { QStringLiteral("name"), account.name },
        { QStringLiteral("role"), account.role() },
        { QStringLiteral("channels"), QJsonArray::fromStringList(account.channels) } };
}

#pragma once

#include "serve/httpexchange.h"

#include <QJsonObject>

#include <optional>

/// The name of the session cookie.
inline constexpr char kSessionCookie[] = "melkrado_session";

/// A JSON answer with status.
HttpResponse JsonAnswer(int status, const QJsonObject &body);
/// The error answer every refusal takes: {"error": message}.
HttpResponse ErrorAnswer(int status, const QString &message);
/// The headers every answer carries: no inline script, no sniffing, no framing, and no caching
/// unless the answer says how it may be cached.
void AddSecurityHeaders(HttpResponse *response);
/// The session cookie for token (empty: the cookie that removes it), Secure under TLS.
QByteArray SessionCookie(const QString &token, bool secure);
/// The request's body as a JSON object ({} for no body), or nothing for anything else.
std::optional<QJsonObject> RequestObject(const HttpRequest &request);
/// The session token the request's Cookie header carries, or "".
QString SessionTokenOf(const HttpRequest &request);
struct ServiceResult;
/// The answer to a failure of the store: its message goes to standard error, not the client.
HttpResponse StoreFailureAnswer(const ServiceResult &result);
/// The session's account as the API shows it.
struct Account;
QJsonObject AccountJson(const Account &account);

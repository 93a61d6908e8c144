/*
 * Answers the session routes by turning the JSON body and the session token into calls on the
 * service, and their outcomes into HTTP answers. Login and logout run their store work inside
 * withLogin and read the result right after it, a store failure being answered before anything
 * else is looked at.
 */
#include "serve/sessionroute.h"

#include "serve/browserservice.h"
#include "serve/serviceanswer.h"

#include <QJsonObject>

namespace {

HttpResponse LoggedIn(const LoginOutcome &outcome, bool secure)
{
    HttpResponse response = JsonAnswer(200, AccountJson(outcome.account));
    response.addHeader("Set-Cookie", SessionCookie(outcome.token, secure));
    return response;
}

} // namespace

HttpResponse LogInRoute(BrowserService &service, const HttpRequest &request)
{
    const std::optional<QJsonObject> body = RequestObject(request);
    // A missing body gives a null value and a missing member an undefined one. Neither is a
    // string, so both end in the same 400 as a value of the wrong type.
    const QJsonValue name = body ? body->value(QStringLiteral("name")) : QJsonValue();
    const QJsonValue password = body ? body->value(QStringLiteral("password")) : QJsonValue();
    if (!name.isString() || !password.isString())
        return ErrorAnswer(
            400, QStringLiteral("a login takes a JSON object with name and password"));
    ServiceResult result;
    LoginOutcome outcome;
    service.withLogin([&](ServiceLogin &login) {
        result = login.logIn(name.toString(), password.toString(), request.peer, &outcome);
    });
    if (!result.ok())
        return StoreFailureAnswer(result);
    if (outcome.code == LoginOutcome::Granted)
        return LoggedIn(outcome, service.setup().secure);
    if (outcome.code == LoginOutcome::Refused)
        return ErrorAnswer(401, QStringLiteral("the name or the password is wrong"));
    HttpResponse response = ErrorAnswer(429, QStringLiteral("too many failed logins; wait"));
    // Rounded up to whole seconds, so that a client which waits as told does not return too early:
    // 1,500 ms gives 2,499 / 1000 = 2.
    response.addHeader("Retry-After", QByteArray::number((outcome.retryAfterMs + 999) / 1000));
    return response;
}

HttpResponse LogOutRoute(BrowserService &service, const HttpRequest &request)
{
    const std::optional<QJsonObject> body = RequestObject(request);
    if (!body)
        return ErrorAnswer(400, QStringLiteral("a logout takes a JSON object or nothing"));
    // Anything but a JSON true, a missing member included, counts as false and ends this one
    // session only.
    const bool everywhere = body->value(QStringLiteral("everywhere")).toBool();
    const QString token = SessionTokenOf(request);
    ServiceResult result;
    // A request without a token has no session to end. It skips the store and still gets the
    // answer that empties the cookie.
    if (!token.isEmpty()) {
        service.withLogin(
            [&](ServiceLogin &login) { result = login.logOut(token, request.peer, everywhere); });
    }
    if (!result.ok())
        return StoreFailureAnswer(result);
    HttpResponse response = JsonAnswer(200, QJsonObject());
    // Reached only when the store did not fail; after a failure the browser keeps its cookie and
    // can ask for the logout again.
    response.addHeader("Set-Cookie", SessionCookie({}, service.setup().secure));
    return response;
}

HttpResponse WhoAmIRoute(BrowserService &service, const HttpRequest &request)
{
    HttpResponse refusal;
    const std::optional<SessionIdentity> identity = service.signedIn(request, &refusal);
    if (!identity)
        return refusal;
    return JsonAnswer(200, AccountJson(identity->account));
}

/*
 * Narrows the signed-in check to administrators: a refusal from signedIn() passes through
 * unchanged, and a listener's identity is cleared so that callers need only test the optional.
 */
#include "serve/administratorsession.h"

#include "serve/browserservice.h"
#include "serve/serviceanswer.h"

std::optional<SessionIdentity> SignedInAdministrator(
    BrowserService &service, const HttpRequest &request, HttpResponse *refusal)
{
    std::optional<SessionIdentity> identity = service.signedIn(request, refusal);
    if (identity && !identity->account.administrator) {
        *refusal = ErrorAnswer(403, QStringLiteral("only an administrator may do that"));
        identity.reset();
    }
    return identity;
}

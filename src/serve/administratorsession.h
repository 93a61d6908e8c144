#pragma once

#include "serve/httpexchange.h"
#include "serve/servicelogin.h"

#include <optional>

class BrowserService;

/// The live session of an administrator; without one, nothing, and refusal holds the answer to
/// give instead: 401 without a session, 403 for a listener's.
std::optional<SessionIdentity> SignedInAdministrator(
    BrowserService &service, const HttpRequest &request, HttpResponse *refusal);

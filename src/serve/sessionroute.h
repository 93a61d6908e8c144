#pragma once

#include "serve/httpexchange.h"

class BrowserService;

// The session resource: logging in and out, and who the session is.

/// POST /api/login {"name", "password"}: sets the session cookie and answers the account.
HttpResponse LogInRoute(BrowserService &service, const HttpRequest &request);
/// POST /api/logout [{"everywhere": true}]: ends the session (or every one of its account).
HttpResponse LogOutRoute(BrowserService &service, const HttpRequest &request);
/// GET /api/me: the session's account, or 401.
HttpResponse WhoAmIRoute(BrowserService &service, const HttpRequest &request);

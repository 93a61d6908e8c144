#pragma once

#include "serve/httpexchange.h"

class BrowserService;

// The accounts resource, for administrators only (403 for a listener). Each change is written to
// the audit trail as "melkrado user" writes it, naming the administrator who made it.

/// GET /api/users: every account, by name.
HttpResponse ListUsersRoute(BrowserService &service, const HttpRequest &request);
/// POST /api/users {"name", "password", "administrator", "channels"}: adds an account.
HttpResponse AddUserRoute(BrowserService &service, const HttpRequest &request);
/// POST /api/users/NAME/password {"password"}: a new password, which ends the account's sessions.
HttpResponse SetPasswordRoute(BrowserService &service, const HttpRequest &request);
/// DELETE /api/users/NAME: removes the account and ends its sessions; never the last
/// administrator.
HttpResponse RemoveUserRoute(BrowserService &service, const HttpRequest &request);

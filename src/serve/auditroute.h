#pragma once

#include "serve/httpexchange.h"

class BrowserService;

/// GET /api/audit?since=TIME&user=NAME&limit=N, for administrators only: the newest rows of the
/// audit trail that the filter lets through, newest first. Reading is not itself written there,
/// as "melkrado audit" is not.
HttpResponse AuditRoute(BrowserService &service, const HttpRequest &request);

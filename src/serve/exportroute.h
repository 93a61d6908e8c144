#pragma once

#include "serve/httpexchange.h"

class BrowserService;

/// GET /api/export?criteria&sort=COLUMN&descending=1: every row of the search that the
/// session's account may see, sorted, as the client's spreadsheet (.xlsx) to save.
HttpResponse ExportRoute(BrowserService &service, const HttpRequest &request);

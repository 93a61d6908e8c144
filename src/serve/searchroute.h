#pragma once

#include "serve/httpexchange.h"

class BrowserService;

/// GET /api/search?criteria&offset=&limit=&sort=COLUMN&descending=1: one page of the rows the
/// session's account may see, sorted, with the totals of all of them.
HttpResponse SearchRoute(BrowserService &service, const HttpRequest &request);

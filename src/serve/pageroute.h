#pragma once

#include "serve/httpexchange.h"

class BrowserService;

// The web page: its two documents and the bundled scripts and styles, all from the program's
// resources, and the texts it shows.

/// GET / and GET /login: the page's documents.
HttpResponse PageRoute(BrowserService &service, const HttpRequest &request);
/// GET /assets/NAME: one bundled file, with an ETag; 404 for a name the bundle lacks.
HttpResponse AssetRoute(BrowserService &service, const HttpRequest &request);
/// GET /api/texts?lang=en|zh-CN|zh-TW: the page's texts in that language.
HttpResponse TextsRoute(BrowserService &service, const HttpRequest &request);

#pragma once

#include "serve/httpexchange.h"

class BrowserService;

/// GET (or HEAD) /api/recordings/{id}/audio[?download=1]: the recording as a WAV of 16-bit
/// samples at 8000 Hz, whole or one byte range of it, from the audio cache.
HttpResponse AudioRoute(BrowserService &service, const HttpRequest &request);

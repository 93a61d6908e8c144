#pragma once

#include "serve/httpexchange.h"

class BrowserService;

// The recording resource: one recording named by its id, as a search row gives it.

/// GET /api/recordings/{id}[?lang=]: the recording's cells as a search row shows them, its id
/// and its size in bytes.
HttpResponse RecordingRoute(BrowserService &service, const HttpRequest &request);
/// GET /api/recordings/{id}/waveform[?points=N]: the lowest and highest sample of each of up to
/// N stretches of the decoded recording, in -1..1.
HttpResponse WaveformRoute(BrowserService &service, const HttpRequest &request);

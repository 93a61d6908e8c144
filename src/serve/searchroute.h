#pragma once

#include "serve/httpexchange.h"

#include <QByteArrayView>
#include <QJsonObject>

class BrowserService;

/// GET /api/search?criteria&offset=&limit=&sort=COLUMN&descending=1: one page of the rows the
/// session's account may see, sorted, with the totals of all of them.
HttpResponse SearchRoute(BrowserService &service, const HttpRequest &request);
/// The ten cells of a row by their names in the API, as a search's rows give them.
QJsonObject RowJson(QByteArrayView row);

#pragma once

#include "serve/serviceresult.h"

#include <QByteArrayView>
#include <QJsonArray>

#include <vector>

class BrowserService;

/// The rows (RecordRow) of a search's page as its answer lists them: each row's cells and the
/// id of its recording, null for one outside the index, each distinct folder of the page looked
/// up once in the store.
[[nodiscard]] ServiceResult PageRowsJson(
    BrowserService &service, const std::vector<QByteArrayView> &rows, QJsonArray *page);

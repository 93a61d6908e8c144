#pragma once

#include "serve/serviceresult.h"

#include <QByteArrayView>
#include <QJsonArray>

#include <cstdint>
#include <vector>

class BrowserService;

/// The rows (RecordRow) of a search's page as its answer lists them: each row's cells and the
/// id of its recording, null for one outside the index, each distinct folder looked up once
/// while the index stays at indexMark (see IndexConnections::changeMark).
[[nodiscard]] ServiceResult PageRowsJson(BrowserService &service,
    const std::vector<QByteArrayView> &rows, std::uint64_t indexMark, QJsonArray *page);

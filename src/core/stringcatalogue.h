#pragma once

#include "core/languageblock.h"

#include <QString>

/// The text of entry languageBase + offset, exactly as stored (never trimmed); languageBase is
/// 1000, 2000 or 3000. An offset the catalogue lacks is a caller's fault: asserts in debug, empty
/// text in release.
QString CatalogueTextIn(int languageBase, int offset);

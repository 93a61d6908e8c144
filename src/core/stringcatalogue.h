#pragma once

#include "core/languageblock.h"

#include <QString>

/// The text of entry languageBase + offset, exactly as stored (never trimmed); languageBase is
/// 1000, 2000 or 3000. An offset the catalogue lacks, or a text it leaves empty, is a caller's
/// fault: empty text and a warning, in every build.
QString CatalogueTextIn(int languageBase, int offset);

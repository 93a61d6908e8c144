#pragma once

#include <QString>

/// The language blocks that start-up may choose; a text's id is block + offset.
enum LanguageBlock {
    kSimplifiedChineseBase = 1000,
    kTraditionalChineseBase = 2000,
    kEnglishBase = 3000,
};

/// The text of entry appState().languageBase + offset, exactly as stored (never trimmed).
/// An offset the catalogue lacks is a caller's fault: asserts in debug, empty text in release.
QString CatalogueText(int offset);

/// The text of entry languageBase + offset; languageBase is 1000, 2000 or 3000.
QString CatalogueTextIn(int languageBase, int offset);

#include "core/stringcatalogue.h"

#include "core/stringcatalogue_data.h"

#include <QtGlobal>

#include <algorithm>

namespace {

const CatalogueRow *FindRow(int offset)
{
    const CatalogueRow *end = kCatalogueRows + kCatalogueRowCount;
    // The rows must be in ascending order of offset. With rows 5 and 9, a search for 7 stops at 9,
    // and the equality test below turns that into null.
    const CatalogueRow *row = std::lower_bound(kCatalogueRows, end, offset,
        [](const CatalogueRow &r, int wanted) { return r.offset < wanted; });
    return (row != end && row->offset == offset) ? row : nullptr;
}

const char *TextOfBlock(const CatalogueRow &row, int languageBase)
{
    switch (languageBase) {
    case kSimplifiedChineseBase:
        return row.simplified;
    case kTraditionalChineseBase:
        return row.traditional;
    case kEnglishBase:
        return row.english;
    default:
        return nullptr;
    }
}

} // namespace

QString CatalogueTextIn(int languageBase, int offset)
{
    const CatalogueRow *row = FindRow(offset);
    const char *text = row ? TextOfBlock(*row, languageBase) : nullptr;
    if (!text || !*text) {
        // A caller's fault in every build: the window shows nothing there, and this says why.
        qWarning("catalogue text %d of block %d is missing", offset, languageBase);
        return QString();
    }
    return QString::fromUtf8(text);
}

/*
 * Builds the About box's version line from numbers fixed at build time and its description line
 * from two catalogue texts looked up on each call.
 */
#include "about/abouttexts.h"

#include "core/uitexts.h"

namespace {
constexpr int kMakerOffset = 305;
constexpr int kRightsOffset = 306;
}

QString VersionText()
{
    return QStringLiteral("Version ") + QString::number(MELKRADO_VERSION_MAJOR) + QLatin1Char('.')
        + QString::number(MELKRADO_VERSION_MINOR) + QLatin1Char('.')
        + QString::number(MELKRADO_VERSION_PATCH);
}

QString DescriptionText(const UiTexts &texts)
{
    return texts.catalogue(kMakerOffset) + QLatin1Char(' ') + texts.catalogue(kRightsOffset);
}

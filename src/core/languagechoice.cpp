/*
 * Maps the stored setting to a text block, looking at the locale only when no language name
 * matches.
 */
#include "core/languagechoice.h"

LanguageChoice ChooseLanguage(const QString &settingsValue, int localeIdentifier)
{
    if (settingsValue == QLatin1String("Chinese(Simplified)"))
        return { settingsValue, kSimplifiedChineseBase };
    if (settingsValue == QLatin1String("Chinese(Traditional)"))
        return { settingsValue, kTraditionalChineseBase };
    if (settingsValue == QLatin1String("English"))
        return { settingsValue, kEnglishBase };

    // The unmatched text is not passed on: "english" with locale 1028 gives "Auto" and the
    // Traditional block.
    const QString automatic = QStringLiteral("Auto");
    switch (localeIdentifier) {
    case 2052:
        return { automatic, kSimplifiedChineseBase };
    case 1028:
    case 3076:
    case 5124:
        return { automatic, kTraditionalChineseBase };
    default:
        return { automatic, kEnglishBase };
    }
}

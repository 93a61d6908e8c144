#pragma once

#include "core/languageblock.h"

#include <QString>

/// The language a start-up settles on: the setting as it is kept and the catalogue block.
struct LanguageChoice {
    QString languageSetting;
    LanguageBlock language = kEnglishBase;
};

/// The three language names select their block when they match exactly, case included; any
/// other value, "Auto" and "" included, gives "Auto" and the block of the locale identifier
/// (2052: Simplified; 1028, 3076, 5124: Traditional; anything else: English).
LanguageChoice ChooseLanguage(const QString &settingsValue, int localeIdentifier);

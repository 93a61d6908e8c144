#pragma once

#include "desktop/clientcontext.h"

#include <QString>

/// The context a window under test is handed: texts in `language`, RECini.ini and the work files
/// in `programFolder` (ending in "/"), and the test's desktop.
inline ClientContext TestContext(
    Desktop &desktop, const QString &programFolder, LanguageBlock language = kEnglishBase)
{
    return ClientContext { UiTexts(language), QStringLiteral("Auto"), SettingsStore(programFolder),
        desktop };
}

#include "shell/ui/startupvalues.h"

#include "core/appstate.h"
#include "core/languagesetting.h"
#include "core/stringcatalogue.h"
#include "desktop/desktop.h"
#include "desktop/localeidentifier.h"

void LoadLanguage()
{
    const LanguageChoice choice
        = ChooseLanguage(LanguageSetting().read(), LocaleIdentifier(desktop().systemLocaleName()));
    AppState &state = appState();
    state.languageSetting = choice.languageSetting;
    state.languageBase = choice.language;
    state.uiFontCharset = 0;
    state.uiFontName = QStringLiteral("Arial");
}

#include "shell/ui/startupvalues.h"

#include "audio/playbacksettings.h"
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

void LoadPlayerSettings()
{
    const PlaybackSettings settings;
    AppState &state = appState();
    state.playerType = settings.playerType();
    state.otherPlayerPath = settings.otherPlayer();
}

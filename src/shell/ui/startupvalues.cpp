#include "shell/ui/startupvalues.h"

#include "desktop/desktop.h"
#include "desktop/localeidentifier.h"
#include "shell/appstate.h"
#include "shell/settingkeys.h"
#include "shell/settingsstore.h"
#include "shell/stringcatalogue.h"

void LoadLanguage()
{
    const QString value = SettingsStore::ReadIniText(SettingKeys::kLanguageSection,
        SettingKeys::kLanguageKey, "", SettingKeys::kLanguageCapacity);
    const LanguageChoice choice
        = ChooseLanguage(value, LocaleIdentifier(desktop().systemLocaleName()));
    AppState &state = appState();
    state.languageSetting = choice.languageSetting;
    state.languageBase = choice.languageBase;
    state.uiFontCharset = 0;
    state.uiFontName = QStringLiteral("Arial");
}

void LoadPlayerSettings()
{
    AppState &state = appState();
    state.playerType
        = SettingsStore::ReadIniInt(SettingKeys::kPlayerTypeSection, SettingKeys::kValueKey, 0);
    QString path = SettingsStore::ReadIniText(SettingKeys::kOtherPlayerSection,
        SettingKeys::kValueKey, "", SettingKeys::kOtherPlayerCapacity);
    // The buffer's text ends at its first NUL.
    const int nul = path.indexOf(QChar(0));
    if (nul >= 0)
        path.truncate(nul);
    state.otherPlayerPath = path.trimmed();
}

/*
 * Combines the saved language setting with the identifier of the system locale into one choice.
 */
#include "shell/ui/startupvalues.h"

#include "core/languagesetting.h"
#include "desktop/desktop.h"
#include "desktop/localeidentifier.h"

LanguageChoice LoadLanguage(const SettingsStore &settings, Desktop &desktop)
{
    return ChooseLanguage(
        LanguageSetting(settings).read(), LocaleIdentifier(desktop.systemLocaleName()));
}

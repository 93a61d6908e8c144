#include "core/languagesetting.h"

#include "core/settingsstore.h"

namespace {

const QString kLanguageSection = QStringLiteral("Language");
const QString kLanguageKey = QStringLiteral("Auto");
constexpr int kLanguageCapacity = 100;

} // namespace

QString LanguageSetting::read(const QString &fallback) const
{
    return SettingsStore::ReadIniText(kLanguageSection, kLanguageKey, fallback, kLanguageCapacity);
}

void LanguageSetting::write(const QString &language) const
{
    SettingsStore::WriteIniText(kLanguageSection, kLanguageKey, language);
}

/*
 * Passes the language text to and from the settings store under one fixed section and key.
 */
#include "core/languagesetting.h"

#include "core/settingsstore.h"

namespace {

const QString kLanguageSection = QStringLiteral("Language");
const QString kLanguageKey = QStringLiteral("Auto");
// One more than the 99 characters a read may return.
constexpr int kLanguageCapacity = 100;

} // namespace

QString LanguageSetting::read(const QString &fallback) const
{
    return m_store.readIniText(kLanguageSection, kLanguageKey, fallback, kLanguageCapacity);
}

void LanguageSetting::write(const QString &language) const
{
    m_store.writeIniText(kLanguageSection, kLanguageKey, language);
}

/*
 * Stores the index switch and the database text in the per-user settings and turns that text into
 * the IndexUse a search runs with. Nothing is cached here: each getter asks the store again, and
 * use() parses the text anew on every call.
 */
#include "index/indexsettings.h"

#include "core/settingsstore.h"

namespace {

const QString kSearchKey = QStringLiteral("IndexSearch");
const QString kDatabaseKey = QStringLiteral("IndexDatabase");

QString ReadIndexValue(const SettingsStore &store, const QString &key)
{
    return store.readUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, QString());
}

void WriteIndexValue(const SettingsStore &store, const QString &key, const QString &value)
{
    store.writeUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, value);
}

} // namespace

bool IndexSettings::searchesThroughIndex() const
{
    return ReadIndexValue(m_store, kSearchKey) == QLatin1String("1");
}

void IndexSettings::setSearchesThroughIndex(bool on) const
{
    WriteIndexValue(m_store, kSearchKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString IndexSettings::database() const
{
    return ReadIndexValue(m_store, kDatabaseKey);
}

void IndexSettings::setDatabase(const QString &text) const
{
    WriteIndexValue(m_store, kDatabaseKey, text);
}

IndexUse IndexSettings::use() const
{
    const IndexLocationParse parse = ParseIndexLocation(database());
    IndexUse use;
    use.location = parse.location;
    // A text that does not parse still gives an IndexUse; its error lands in unusable, which
    // IndexSource checks before it touches location.
    use.unusable = parse.error;
    use.refresh = use.location.kind == IndexLocation::SqliteFile;
    return use;
}

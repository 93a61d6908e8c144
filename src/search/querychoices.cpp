/*
 * Ties each remembered choice to a fixed section and key and passes it straight to the settings
 * store, so a getter asks the store anew on each call. The include boxes and the query texts go
 * through the store's ini calls, while auto-update and the search path go through its per-user
 * calls. Numbers are written as decimal text.
 */
#include "search/querychoices.h"

#include "core/settingsstore.h"

namespace {

const QString kIncludeBoxSection = QStringLiteral("QCheck");
const QString kIncludeBoxKeyPrefix = QStringLiteral("Check");
const QString kQuerySection = QStringLiteral("Query");
const QString kRangeBoundKeys[2] = { QStringLiteral("Datatime1"), QStringLiteral("Datatime2") };
const QString kMinimumDurationKey = QStringLiteral("UDatatime");
const QString kFileTypeKey = QStringLiteral("VoiceType");
constexpr int kQueryCapacity = 30;
const QString kAutoUpdateKey = QStringLiteral("Ftime");
// Read back without regard to case, so this one spelling also finds an entry stored as "Hatp".
const QString kSearchPathKey = QStringLiteral("hatp");

QString ReadQueryText(const SettingsStore &store, const QString &key)
{
    // The capacity limits reads only; the setters pass their text on whole.
    return store.readIniText(kQuerySection, key, QString(), kQueryCapacity);
}

QString ReadUserValue(const SettingsStore &store, const QString &key)
{
    // The empty default makes a missing value look the same as a stored empty one.
    return store.readUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, QString());
}

void WriteUserValue(const SettingsStore &store, const QString &key, const QString &value)
{
    store.writeUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, value);
}

QString IncludeBoxKey(int index)
{
    // Index 2 gives "Check2". The index is not range-checked, so another number would simply name
    // another key.
    return kIncludeBoxKeyPrefix + QString::number(index);
}

} // namespace

int QueryChoices::includeBox(int index) const
{
    return m_store.readIniInt(kIncludeBoxSection, IncludeBoxKey(index), 0);
}

void QueryChoices::setIncludeBox(int index, int value) const
{
    m_store.writeIniText(kIncludeBoxSection, IncludeBoxKey(index), QString::number(value));
}

QString QueryChoices::rangeBound(int index) const
{
    // The index goes straight into a two-element array, so it must be 0 or 1.
    return ReadQueryText(m_store, kRangeBoundKeys[index]);
}

void QueryChoices::setRangeBound(int index, const QString &text) const
{
    m_store.writeIniText(kQuerySection, kRangeBoundKeys[index], text);
}

QString QueryChoices::minimumDuration() const
{
    return ReadQueryText(m_store, kMinimumDurationKey);
}

void QueryChoices::setMinimumDuration(const QString &text) const
{
    m_store.writeIniText(kQuerySection, kMinimumDurationKey, text);
}

QString QueryChoices::fileType() const
{
    return ReadQueryText(m_store, kFileTypeKey);
}

void QueryChoices::setFileType(const QString &type) const
{
    m_store.writeIniText(kQuerySection, kFileTypeKey, type);
}

bool QueryChoices::autoUpdate() const
{
    // Only the exact text "0" turns this off: a missing value reads as empty and gives true, as do
    // "1" and "00".
    return ReadUserValue(m_store, kAutoUpdateKey) != QLatin1String("0");
}

void QueryChoices::setAutoUpdate(int value) const
{
    // Zero becomes "0", the one text that autoUpdate reads as off.
    WriteUserValue(m_store, kAutoUpdateKey, QString::number(value));
}

QString QueryChoices::searchPath() const
{
    return ReadUserValue(m_store, kSearchPathKey);
}

void QueryChoices::setSearchPath(const QString &path) const
{
    WriteUserValue(m_store, kSearchPathKey, path);
}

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

QString ReadQueryText(const QString &key)
{
    return SettingsStore::ReadIniText(kQuerySection, key, QString(), kQueryCapacity);
}

QString ReadUserValue(const QString &key)
{
    return SettingsStore::ReadUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, QString());
}

void WriteUserValue(const QString &key, const QString &value)
{
    SettingsStore::WriteUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, value);
}

QString IncludeBoxKey(int index)
{
    return kIncludeBoxKeyPrefix + QString::number(index);
}

} // namespace

int QueryChoices::includeBox(int index) const
{
    return SettingsStore::ReadIniInt(kIncludeBoxSection, IncludeBoxKey(index), 0);
}

void QueryChoices::setIncludeBox(int index, int value) const
{
    SettingsStore::WriteIniText(kIncludeBoxSection, IncludeBoxKey(index), QString::number(value));
}

QString QueryChoices::rangeBound(int index) const
{
    return ReadQueryText(kRangeBoundKeys[index]);
}

void QueryChoices::setRangeBound(int index, const QString &text) const
{
    SettingsStore::WriteIniText(kQuerySection, kRangeBoundKeys[index], text);
}

QString QueryChoices::minimumDuration() const
{
    return ReadQueryText(kMinimumDurationKey);
}

void QueryChoices::setMinimumDuration(const QString &text) const
{
    SettingsStore::WriteIniText(kQuerySection, kMinimumDurationKey, text);
}

QString QueryChoices::fileType() const
{
    return ReadQueryText(kFileTypeKey);
}

void QueryChoices::setFileType(const QString &type) const
{
    SettingsStore::WriteIniText(kQuerySection, kFileTypeKey, type);
}

bool QueryChoices::autoUpdate() const
{
    return ReadUserValue(kAutoUpdateKey) != QLatin1String("0");
}

void QueryChoices::setAutoUpdate(int value) const
{
    WriteUserValue(kAutoUpdateKey, QString::number(value));
}

QString QueryChoices::searchPath() const
{
    return ReadUserValue(kSearchPathKey);
}

void QueryChoices::setSearchPath(const QString &path) const
{
    WriteUserValue(kSearchPathKey, path);
}

#pragma once

#include <QString>

/// Sections, keys and read capacities of the settings that several windows share.
namespace SettingKeys {

// RECini.ini
inline const QString kLanguageSection = QStringLiteral("Language");
inline const QString kLanguageKey = QStringLiteral("Auto");
inline const QString kPlayerTypeSection = QStringLiteral("Mp_palyFileType");
inline const QString kOtherPlayerSection = QStringLiteral("Mp_nameStr");
inline const QString kValueKey = QStringLiteral("Value");
inline const QString kQCheckSection = QStringLiteral("QCheck");
inline const QString kCheckKeyPrefix = QStringLiteral("Check"); // "Check0" to "Check3"
inline const QString kQuerySection = QStringLiteral("Query");
inline const QString kDatatime1Key = QStringLiteral("Datatime1");
inline const QString kDatatime2Key = QStringLiteral("Datatime2");
inline const QString kUDatatimeKey = QStringLiteral("UDatatime");
inline const QString kVoiceTypeKey = QStringLiteral("VoiceType");

constexpr int kLanguageCapacity = 100;
constexpr int kOtherPlayerCapacity = 150;
constexpr int kQueryCapacity = 30;

// Per-user settings, all in section "Settings" of SettingsStore::kPasswordApplication
// ("Pass", "Channel") or SettingsStore::kProgramTitle ("Ftime", "Hatp").
inline const QString kPassKey = QStringLiteral("Pass");
inline const QString kChannelKey = QStringLiteral("Channel");
inline const QString kFtimeKey = QStringLiteral("Ftime");
inline const QString kHatpKey = QStringLiteral("Hatp");

} // namespace SettingKeys

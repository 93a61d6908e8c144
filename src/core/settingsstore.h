#pragma once

#include <QString>

/// The reads and writes of RECini.ini (in appState().appFolder) and of the per-user settings.
/// Nothing here reports an error: a missing file or key gives the default, a failed write is
/// dropped and leaves the file as it was.
namespace SettingsStore {

inline const QString kPasswordApplication = QStringLiteral("rudaDodi");
inline const QString kProgramTitle = QStringLiteral("Vi_Rovaru");
inline const QString kSettingsSection = QStringLiteral("Settings");
inline const QString kIniFileName = QStringLiteral("RECini.ini");

/// The stored value or defaultValue, cut to capacity - 1 characters.
QString ReadIniText(
    const QString &section, const QString &key, const QString &defaultValue, int capacity);

/// The decimal number at the start of the value; defaultValue when missing, 0 when not a number.
int ReadIniInt(const QString &section, const QString &key, int defaultValue);

/// Creates the file, section and key as needed; a failure is ignored.
void WriteIniText(const QString &section, const QString &key, const QString &value);

/// The stored text of application/section/key, or defaultValue.
QString ReadUserSetting(const QString &application, const QString &section, const QString &key,
    const QString &defaultValue);

/// Creates or replaces the entry; a failure is ignored.
void WriteUserSetting(
    const QString &application, const QString &section, const QString &key, const QString &value);

} // namespace SettingsStore

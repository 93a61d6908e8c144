#pragma once

#include <QString>

/// The reads and writes of RECini.ini in the program folder and of the per-user settings.
/// Nothing here reports an error: a missing file or key gives the default, a failed write is
/// dropped and leaves the file as it was. Start-up makes one and hands it to the settings of
/// each feature.
class SettingsStore {
public:
    static inline const QString kPasswordApplication = QStringLiteral("rudaDodi");
    static inline const QString kProgramTitle = QStringLiteral("Vi_Rovaru");
    static inline const QString kSettingsSection = QStringLiteral("Settings");
    static inline const QString kIniFileName = QStringLiteral("RECini.ini");

    /// `programFolder` ends in "/", as ResolveAppFolder gives it.
    explicit SettingsStore(const QString &programFolder);

    /// The folder of RECini.ini, the work files and the history files; it ends in "/".
    QString programFolder() const { return m_programFolder; }

    /// The stored value or defaultValue, cut to capacity - 1 characters.
    QString readIniText(const QString &section, const QString &key, const QString &defaultValue,
        int capacity) const;
    /// The whole stored value or defaultValue.
    QString readIniText(
        const QString &section, const QString &key, const QString &defaultValue) const;

    /// The decimal number at the start of the value; defaultValue when missing, 0 when not a
    /// number.
    int readIniInt(const QString &section, const QString &key, int defaultValue) const;

    /// Creates the file, section and key as needed; a failure is ignored.
    void writeIniText(const QString &section, const QString &key, const QString &value) const;

    /// The stored text of application/section/key, or defaultValue.
    QString readUserSetting(const QString &application, const QString &section, const QString &key,
        const QString &defaultValue) const;

    /// Creates or replaces the entry; a failure is ignored.
    void writeUserSetting(const QString &application, const QString &section, const QString &key,
        const QString &value) const;

private:
    QString m_programFolder;
};

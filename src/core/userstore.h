#pragma once

#include "core/iniresult.h"

#include <QString>

/// The per-user settings of one application: an INI-format file, readable by its owner only,
/// at <user configuration folder>/<application>/settings.ini. Keys match without regard to case.
class UserStore {
public:
    explicit UserStore(const QString &application);

    /// The file's path, or empty when the application name could not be a folder name.
    QString filePath() const { return m_filePath; }

    /// The stored text, or defaultValue when the file, section or key is missing.
    QString read(const QString &section, const QString &key, const QString &defaultValue) const;

    /// Creates or replaces the entry; the file and its folder are created as needed.
    IniResult write(const QString &section, const QString &key, const QString &value);

private:
    QString m_filePath;
};

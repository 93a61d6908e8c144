#pragma once

#include "core/settingsstore.h"

#include <QString>

/// The interface language as kept in RECini.ini ([Language] Auto): "Auto" or one of the three
/// language names. Start-up and the tool read it, the settings form writes it; the key is spelt
/// here only.
class LanguageSetting {
public:
    explicit LanguageSetting(const SettingsStore &store)
        : m_store(store)
    {
    }

    /// The stored text, at most 99 characters; `fallback` when missing.
    QString read(const QString &fallback = QString()) const;
    /// Stores the text as given; a failed write is dropped, as the store does.
    void write(const QString &language) const;

private:
    SettingsStore m_store;
};

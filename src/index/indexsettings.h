#pragma once

#include "core/settingsstore.h"

#include "index/indexsource.h"

#include <QString>

/// The window's use of the archive index, in section "Settings" of the per-user store
/// "Vi_Rovaru" (a file only its user can read, since an address may hold a password):
/// "IndexSearch" ("1" searches through the index, anything else walks; off when missing) and
/// "IndexDatabase" ("" for the per-user SQLite file, a file path, or a postgresql:// address).
/// Each key is spelt here only.
class IndexSettings {
public:
    explicit IndexSettings(const SettingsStore &store)
        : m_store(store)
    {
    }

    bool searchesThroughIndex() const;
    void setSearchesThroughIndex(bool on) const;

    QString database() const;
    void setDatabase(const QString &text) const;

    /// How the window's search uses the stored database: a file is refreshed first; a
    /// PostgreSQL database is shared and kept fresh by its site's indexer, so it answers at once.
    IndexUse use() const;

private:
    SettingsStore m_store;
};

#pragma once

#include "core/settingsstore.h"

#include <QString>

/// The query form's remembered choices. In RECini.ini: the four include boxes ([QCheck]
/// Check0-Check3), the range bounds, the minimum duration and the file type ([Query]). In the
/// per-user store of the program title, section "Settings": the auto-update box ("Ftime") and
/// the last search path ("hatp"). Values are the texts the form writes; each key is spelt here
/// only.
class QueryChoices {
public:
    explicit QueryChoices(const SettingsStore &store)
        : m_store(store)
    {
    }

    /// Include box `index` (0 to 3) as stored: 0 clear, 1 ticked, 2 greyed; 0 when missing.
    int includeBox(int index) const;
    void setIncludeBox(int index, int value) const;

    /// Start (0) or end (1) of the call-time range, as stored text of at most 29 characters.
    QString rangeBound(int index) const;
    void setRangeBound(int index, const QString &text) const;

    QString minimumDuration() const;
    void setMinimumDuration(const QString &text) const;

    QString fileType() const;
    void setFileType(const QString &type) const;

    /// True unless the box was stored as exactly "0": a missing value means today only.
    bool autoUpdate() const;
    void setAutoUpdate(int value) const;

    /// The last search path; empty when none was stored.
    QString searchPath() const;
    void setSearchPath(const QString &path) const;

private:
    SettingsStore m_store;
};

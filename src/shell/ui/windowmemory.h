#pragma once

#include "core/settingsstore.h"

class QWidget;
class RecordGridView;

/// The main window's place and size and the grid's column widths, remembered for each user
/// between runs in the per-user settings.
class WindowMemory {
public:
    explicit WindowMemory(const SettingsStore &settings);

    /// Remembers the window's normal place and size, whether it is maximized, and the widths
    /// the user gave the grid's columns.
    void save(const QWidget &window, const RecordGridView &grid) const;
    /// Puts the window back where it was, if a screen still shows that place; false when nothing
    /// is remembered or no screen shows it, and the caller places the window.
    bool restorePlace(QWidget &window) const;
    void restoreColumnWidths(RecordGridView &grid) const;

private:
    QString read(const QString &key) const;
    void write(const QString &key, const QString &value) const;

    SettingsStore m_settings;
};

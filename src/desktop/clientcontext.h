#pragma once

#include "core/settingsstore.h"
#include "core/uitexts.h"
#include "desktop/desktop.h"

#include <QString>

/// What start-up makes once and hands to the windows: the texts in the chosen language, the
/// language setting as it was read, the settings files and the desktop seam.
struct ClientContext {
    UiTexts texts;
    QString languageSetting; // "Auto" or a language name
    SettingsStore settings;
    Desktop &desktop;
};

#pragma once

#include "core/settingsstore.h"

/// The settings of the installation this tool belongs to: RECini.ini in its program folder and
/// the per-user store, as the client reads them.
SettingsStore ToolSettings();

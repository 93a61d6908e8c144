/*
 * Builds the settings store from the folder resolved for the running program.
 */
#include "app/cli/toolsettings.h"

#include "core/appfolder.h"

#include <QCoreApplication>

SettingsStore ToolSettings()
{
    return SettingsStore(ResolveAppFolder(QCoreApplication::applicationDirPath()));
}

/*
 * Picks the first information tool that the desktop finds on the PATH and starts it, or shows one
 * message if that fails.
 */
#include "about/sysinfo.h"

#include "core/settingsstore.h"
#include "desktop/desktop.h"

namespace {

void ShowUnavailable(Desktop &desktop)
{
    desktop.messageBox(SysInfo::kUnavailableMessage, Desktop::NoIcon, SettingsStore::kProgramTitle,
        Desktop::OkOnly);
}

QString FirstProgramOnPath(Desktop &desktop)
{
    for (const QString &name : SysInfo::PathPrograms()) {
        const QString path = desktop.findProgram(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

}

QStringList SysInfo::PathPrograms()
{
    return { QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor") };
}

void StartSysInfo(Desktop &desktop)
{
    const QString program = FirstProgramOnPath(desktop);
    // A failed start ends in the message too; later names in the list are not tried after it.
    if (program.isEmpty() || !desktop.startProgram(program, {}))
        ShowUnavailable(desktop);
}

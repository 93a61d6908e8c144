/*
 * Picks a system information program from three sources in turn and starts it, with one message
 * box for both nothing found and a failed start. Once a source has settled on a program, a failed
 * start ends in that message and the remaining sources are not tried.
 */
#include "about/sysinfo.h"

#include "about/keystore.h"
#include "core/settingsstore.h"
#include "desktop/desktop.h"

#include <QDir>
#include <QFileInfo>

namespace {

void ShowUnavailable(Desktop &desktop)
{
    desktop.messageBox(SysInfo::kUnavailableMessage, Desktop::NoIcon, SettingsStore::kProgramTitle,
        Desktop::OkOnly);
}

void StartOrTell(Desktop &desktop, const QString &program)
{
    if (!desktop.startProgram(program, {}))
        ShowUnavailable(desktop);
}

QString FirstProgramOnPath(Desktop &desktop)
{
    for (const QString &name : SysInfo::PathPrograms()) {
        const QString path = desktop.findProgram(name);
        if (!path.isEmpty())
            return path;
    }
    // The empty path tells StartSysInfo that none of the names was found.
    return {};
}

}

QStringList SysInfo::PathPrograms()
{
    return { QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor") };
}

void StartSysInfo(Desktop &desktop, const KeyStore &store)
{
    QString value;
    // A stored path is used as read, even when no file is there.
    if (GetKeyValue(store, kMachineRoot, SysInfo::kPathKey, SysInfo::kPathValue, value)) {
        StartOrTell(desktop, value);
        return;
    }
    if (GetKeyValue(store, kMachineRoot, SysInfo::kLocationKey, SysInfo::kLocationValue, value)) {
        // filePath() puts in the separator where the folder lacks one: "/opt/tools" and
        // "/opt/tools/" both give "/opt/tools/MSINFO32.EXE".
        const QString program = QDir(value).filePath(SysInfo::kProgramFile);
        if (QFileInfo::exists(program)) {
            StartOrTell(desktop, program);
            return;
        }
    }
    const QString program = FirstProgramOnPath(desktop);
    if (program.isEmpty())
        ShowUnavailable(desktop);
    else
        StartOrTell(desktop, program);
}

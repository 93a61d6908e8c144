#pragma once

#include <QString>
#include <QStringList>

class Desktop;
class KeyStore;

namespace SysInfo {
inline const QString kPathKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
inline const QString kPathValue = QStringLiteral("PATH");
inline const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
inline const QString kLocationValue = QStringLiteral("MSINFO");
inline const QString kProgramFile = QStringLiteral("MSINFO32.EXE");
/// Shown, with no icon and the program's title, when no tool can be started.
inline const QString kUnavailableMessage = QStringLiteral("此时系统信息不可用");
/// The information programs tried on the PATH, in this order, when the store names no tool.
QStringList PathPrograms();
}

/// Starts the system information tool through the desktop seam: the path stored under the first
/// key, else the program file in the folder stored under the second key when it exists, else the
/// first of SysInfo::PathPrograms() on the PATH. When none is found or the start fails, tells the
/// user.
void StartSysInfo(Desktop &desktop, const KeyStore &store);

#pragma once

#include <QString>
#include <QStringList>

class Desktop;

namespace SysInfo {
/// Shown, with no icon and the program's title, when no tool can be started.
inline const QString kUnavailableMessage = QStringLiteral("此时系统信息不可用");
/// The information programs tried on the PATH, in this order.
QStringList PathPrograms();
}

/// Starts the first of SysInfo::PathPrograms() found on the PATH through the desktop seam; when
/// none is found or the start fails, tells the user.
void StartSysInfo(Desktop &desktop);

#pragma once

#include <QStringList>

class QWidget;

/// The family every window and control is given, whatever the language.
inline const QString kInterfaceFontFamily = QStringLiteral("Arial");

/// Gives a window and each of its controls the interface font (kInterfaceFontFamily), passing
/// over the controls whose objectName is in skipObjectNames (exact, case-sensitive comparison).
/// Every window calls it first when it loads, with its own list of exceptions: the controls
/// without a font of their own (menus, timers, lines, shapes, pictures, progress bars, the media
/// player). Names of control-array members are written as object names ("Shape2_1" for
/// Shape2(1)); a list may name controls that the window does not have.
void FontPass(QWidget *window, const QStringList &skipObjectNames);

/// The eighteen menu names of the main window's design, which several windows' lists name.
QStringList DesignMenuNames();

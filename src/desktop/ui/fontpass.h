#pragma once

#include <QStringList>

class QWidget;

/// The family every window and control is given, whatever the language.
inline const QString kInterfaceFontFamily = QStringLiteral("Arial");

/// Gives a window and each of its controls the interface font (kInterfaceFontFamily), passing
/// over the controls whose objectName is in skipObjectNames (exact, case-sensitive comparison).
/// Every window calls it first when it loads, with its own list of exceptions: the controls it
/// has that take no font of their own (menus, lines, outlines, pictures, progress bars, the media
/// player).
void FontPass(QWidget *window, const QStringList &skipObjectNames);

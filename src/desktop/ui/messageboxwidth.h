#pragma once

class QMessageBox;

/// Room a window manager takes from a title bar for its icon and buttons, in pixels.
constexpr int kTitleBarReserve = 160;

/// Widens a message box so that its whole title fits beside the window manager's buttons;
/// a short prompt otherwise gives a box whose title is cut to a letter or two.
void WidenForTitle(QMessageBox &box);

/// The width the box needs for its title: the title in a bold face plus kTitleBarReserve.
int TitleWidth(const QMessageBox &box);

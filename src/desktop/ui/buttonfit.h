#pragma once

class QPushButton;

/// Widens a button whose caption would touch its borders, keeping its centre; the fixed
/// design widths leave no room for longer captions in some languages and fonts.
void FitButtonToCaption(QPushButton *button);

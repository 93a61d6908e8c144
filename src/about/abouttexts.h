#pragma once

#include <QString>

class UiTexts;

/// "Version " and the program's major, minor and patch numbers joined by ".".
QString VersionText();

/// The maker line, one blank, then the rights-notice word.
QString DescriptionText(const UiTexts &texts);

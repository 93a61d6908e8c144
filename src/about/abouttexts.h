#pragma once

#include <QString>

/// "Version " and the program's major, minor and patch numbers joined by ".".
QString VersionText();

/// The maker line, one blank, then the rights-notice word, in the language in force.
QString DescriptionText();

#pragma once

#include <QString>

/// The folder for RECini.ini and the work files: programFolder with "/" separators and a
/// trailing "/", or, when that folder cannot be written, the per-user data folder (created if
/// needed, also ending in "/").
QString ResolveAppFolder(const QString &programFolder);

/// Whether a file can really be created in folder (permission bits alone mislead root).
bool IsWritableFolder(const QString &folder);

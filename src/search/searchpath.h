#pragma once

#include <QByteArray>
#include <QString>

/// Whether the search path names an existing folder (a link to one counts; a file, a pipe or a
/// dangling link does not).
bool IsExistingFolder(const QString &path);

/// The search path as it is stored: a path longer than three characters gets a closing "/".
QString StoredSearchPath(const QString &path);

/// The folder a walk starts from: the path as the file system's bytes with a closing "/".
QByteArray WalkStartFolder(const QString &path);

/// The folder as an absolute path without symbolic links, "." or "..", the one name of a tree
/// wherever it is asked from; a path that cannot be resolved (or "") stays as it is.
QString CanonicalFolderPath(const QString &path);

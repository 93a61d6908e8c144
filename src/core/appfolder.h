#pragma once

#include <QString>

/// The folder for RECini.ini and the work files: programFolder with "/" separators and a
/// trailing "/", or, when that folder cannot be written, the per-user data folder (created if
/// needed, also ending in "/"). A per-user folder gets the files that an installation ships for
/// it (InstalledDefaultsFolder) where it does not hold them yet, so that the history files
/// Phone1.txt and Phone2.txt, which the client never creates, exist there too.
QString ResolveAppFolder(const QString &programFolder);

/// Where an installation keeps the files a per-user program folder starts with: share/melkrado
/// beside the bin folder that holds the program (RECini.ini may be put there for every user).
QString InstalledDefaultsFolder(const QString &programFolder);

/// Names the program for the per-user folders before any of them is resolved, so that the
/// data folder is the program's own (<data>/Melkrado/melkrado); the client and the command-line
/// tool share it.
void SetProgramIdentity();

/// Whether a file can really be created in folder (permission bits alone mislead root).
bool IsWritableFolder(const QString &folder);

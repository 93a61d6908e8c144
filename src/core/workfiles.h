#pragma once

#include <QByteArray>

/// Work files are the outputs being written under a temporary name beside their target. Their
/// names say that they are ours and which process writes them, so a later run removes those of a
/// run that was killed, and an interrupted run removes its own.

/// A new work file name in folder (raw bytes, ending in "/") for this process.
QByteArray NewWorkFileName(const QByteArray &folder);

/// Removes the work files in folder whose writing process no longer runs.
void RemoveStaleWorkFiles(const QByteArray &folder);

/// Makes SIGINT, SIGTERM and SIGHUP remove the registered work files and end the process with
/// status 128 + the signal's number (130, 143, 129); earlier outputs stay as they were.
void InstallInterruptCleanup();

/// Registers a work file for removal on an interrupt; path must stay valid until unregistered.
/// Returns the slot to unregister, or -1 when every slot is taken (it is then left behind and
/// removed by the next run).
int RegisterWorkFile(const QByteArray &path);
void UnregisterWorkFile(int slot);

#pragma once

/// Flushes standard output and checks that everything printed reached it (a full disk, a closed
/// descriptor); when not, says so on standard error under the command's name and returns 1,
/// else the status given.
int CheckedStandardOutput(const char *command, int status);

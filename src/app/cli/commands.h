#pragma once

#include <QStringList>

// Each subcommand takes the arguments after its name and returns the process exit status.

/// melkrado search [search options]: the rows the query form would list, then the totals.
int RunSearchCommand(const QStringList &arguments);
/// melkrado convert [--packing rfc3551|aal2] RECORDING WAV: a recording as the client plays it.
int RunConvertCommand(const QStringList &arguments);
/// melkrado save-wav DIR [--packing rfc3551|aal2] [search options]: every listed recording
/// saved as a WAV file into DIR as the grid's "Save as WAV" saves it; prints each outcome.
int RunSaveWavCommand(const QStringList &arguments);

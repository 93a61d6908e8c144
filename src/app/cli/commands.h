#pragma once

#include <QStringList>

// Each subcommand takes the arguments after its name and returns the process exit status.

/// melkrado search [search options] [--xlsx FILE]: the rows the query form would list, then the
/// totals; with --xlsx the rows go into FILE as the client's spreadsheet export writes them.
int RunSearchCommand(const QStringList &arguments);
/// melkrado convert [--packing rfc3551|aal2] RECORDING WAV: a recording as the client plays it.
int RunConvertCommand(const QStringList &arguments);
/// melkrado save-wav DIR [--packing rfc3551|aal2] [search options]: every listed recording
/// saved as a WAV file into DIR as the grid's "Save as WAV" saves it; prints each outcome.
int RunSaveWavCommand(const QStringList &arguments);
/// melkrado index --path DIR [--path DIR ...] [--database FILE|postgresql://...] [--full]
/// [--watch SECONDS] [--progress]: builds or refreshes the archive index of those folders and
/// prints one summary line per refresh; --watch refreshes every SECONDS until a signal.
int RunIndexCommand(const QStringList &arguments);
/// melkrado user add|passwd|remove NAME [--admin] [--channels 01,02,...] | user list, with
/// --database as index takes it: the accounts of the browser-listening service.
int RunUserCommand(const QStringList &arguments);
/// melkrado audit [--since TIME] [--user NAME] [--database ...]: the service's audit trail.
int RunAuditCommand(const QStringList &arguments);
/// melkrado serve --listen ADDR:PORT --path ROOT [--path ROOT ...] [--database ...] [--insecure]
/// [--tls-cert FILE --tls-key FILE]: the browser-listening service, until a stop signal.
int RunServeCommand(const QStringList &arguments);

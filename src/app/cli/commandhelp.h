#pragma once

#include <QString>
#include <QStringList>

/// Whether the arguments of a command ask for its help: "--help" or "-h" among them.
bool AsksForHelp(const QStringList &arguments);

/// What the program does, its commands and the search options, for "help" and "--help".
QString ProgramHelp();
/// The full help of each command, for "COMMAND --help" and "help COMMAND".
QString SearchHelp();
QString ConvertHelp();
QString SaveWavHelp();
QString IndexHelp();
QString UserHelp();
QString AuditHelp();
QString ServeHelp();

/// The program's name and version, for "--version".
QString VersionText();

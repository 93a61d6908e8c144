#pragma once

#include "index/indexdatabase.h"

#include <QStringList>

#include <memory>
#include <optional>

/// "--NAME VALUE" or "--NAME=VALUE" taken out of arguments into value (the last one given
/// wins); the error says what is wrong, "" when nothing is.
QString TakeOptionValue(QStringList *arguments, const QString &name, std::optional<QString> *value);

/// Whether "--NAME" was among the arguments; every one is taken out.
bool TakeFlag(QStringList *arguments, const QString &name);

/// The audio cache's folder when --cache does not name one: the one systemd gives the service
/// ($CACHE_DIRECTORY, the first of them), else $XDG_CACHE_HOME/melkrado/audio, else
/// ~/.cache/melkrado/audio.
QString DefaultAudioCacheFolder();

/// The first argument that looks like an option, for the error of an unknown one.
QString UnknownOption(const QStringList &arguments);

/// The service's store as user and audit open it: the index database that --database names (the
/// default per-user file without it), opened as the index opens it, for writing or reading.
struct ServiceDatabase {
    std::unique_ptr<IndexDatabase> db;
    bool tablesPresent = false; // false: no account was ever made there
    QString error; // why it could not be opened, without any password
};

ServiceDatabase OpenServiceStore(const IndexLocation &location, bool write);

/// Prints one row: the fields escaped as the tool prints fields, TAB-separated.
void PrintFields(const QStringList &fields);

/// Prints "melkrado COMMAND: message" on standard error and returns status.
int ServiceCommandError(const char *command, const QString &message, int status);

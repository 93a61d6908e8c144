#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The audio cache's folder: the files it holds under names only it gives, and the bound on
// their bytes. Nothing else in the folder is ever read, counted or removed.

/// The name of the cache's WAV of the recording whose identity hashes to key (32 hex digits).
QByteArray AudioCacheEntryName(const QByteArray &key);

/// Whether name is one the cache gives its WAV files.
bool IsAudioCacheEntryName(const char *name);

/// Opens the folder at path, making it (only the owner may use it) and its parents when it is
/// missing; -1 with *error when it cannot, or when it is not a folder of this user that no one
/// else may write into.
int OpenAudioCacheFolder(const QString &path, QString *error);

/// Removes the cache's least recently used WAV files, regular files only and never through a
/// link, until what is left of them weighs at most mostBytes.
void EvictAudioCacheEntries(int folder, qint64 mostBytes);

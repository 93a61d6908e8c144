#pragma once

#include <QByteArray>
#include <QString>

/// A session's token as the browser keeps it: 64 lowercase hexadecimal digits spelling 32 bytes
/// of the cryptographic random source (256 bits); "" when the source cannot start.
QString NewSessionToken();

/// What the database keeps of a token: its BLAKE2b hash (32 bytes); empty for a text that is no
/// token, so a malformed cookie finds no session.
QByteArray SessionTokenHash(const QString &token);

#pragma once

#include "access/accesssettings.h"

#include <QString>

/// The operator password as a form reads it when it opens.
struct StoredPassword {
    enum Kind {
        Initial, // nothing stored: the installation's initial password applies
        Plain, // a plain text left by an earlier installation, valid until the next change
        Record, // a PasswordRecord (possibly damaged: then it matches nothing)
    };
    Kind kind = Initial;
    QString text; // trimmed; the record's text, the plain password or the initial password
};

struct PasswordStoreResult {
    enum Code { Ok, HashFailed, WriteFailed };
    Code code = Ok;
    QString message;
};

/// Reads "Pass" of the per-user settings; absent (or unreadable) gives the initial password.
StoredPassword ReadStoredPassword(const AccessSettings &settings);

/// The initial password that applies while nothing is stored.
QString InitialPassword(const AccessSettings &settings);

/// True when `typed`, without its leading and trailing blanks, is the stored password.
/// A record that cannot be decoded, or whose parameters are out of bounds, matches nothing.
bool PasswordMatches(const StoredPassword &stored, const QString &typed);

/// Writes a fresh PasswordRecord of `newPassword` (trimmed) to "Pass" and checks that the store
/// now holds it; on failure the stored password stays as it was.
PasswordStoreResult StorePassword(const AccessSettings &settings, const QString &newPassword);

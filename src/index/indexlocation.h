#pragma once

#include <QString>

/// Where the archive index lives: an SQLite file, or a PostgreSQL database given as a
/// "postgresql://user:password@host:port/database?option=value" address (a host of "/folder",
/// or the "host" option, names the folder of a Unix socket).
struct IndexLocation {
    enum Kind { SqliteFile, PostgreSql };
    Kind kind = SqliteFile;
    QString filePath;
    QString hostName;
    int port = -1;
    QString databaseName;
    QString userName;
    QString password;
    QString connectOptions; // libpq options joined by ";"

    /// The location for messages and logs: never holds the password.
    QString description() const;
};

/// The outcome of reading a --database value.
struct IndexLocationParse {
    bool ok = true;
    QString error; // never holds the password
    IndexLocation location;
};

/// Reads a --database value: an address starting with "postgresql://" or "postgres://", else a
/// file path; "" means the default file.
IndexLocationParse ParseIndexLocation(const QString &text);

/// The default index: "archive-index.sqlite" in the per-user data folder.
QString DefaultIndexFile();

/// What stands for a password in the texts shown.
inline const QString kMaskedPassword = QStringLiteral("********");

/// The --database text with every password of a PostgreSQL address (the user part's and a
/// "password" option's) shown as kMaskedPassword; other texts as they are.
QString MaskPasswords(const QString &text);

/// The text a user edited from MaskPasswords(stored): a password left masked is stored's.
QString UnmaskPasswords(const QString &edited, const QString &stored);

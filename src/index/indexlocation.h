#pragma once

#include <QList>
#include <QPair>
#include <QString>

/// Where the archive index lives: an SQLite file, or a PostgreSQL database given as an address
/// that libpq reads ("postgresql://user:password@host:port,host:port/database?keyword=value"; a
/// host of "/folder", or the "host" keyword, names the folder of a Unix socket).
struct IndexLocation {
    enum Kind { SqliteFile, PostgreSql };
    Kind kind = SqliteFile;
    QString filePath;
    /// libpq's keywords and their values (decoded) as the address gives them, passwords too.
    QList<QPair<QString, QString>> keywords;

    /// The location for messages and logs: never holds a password.
    QString description() const;
    /// The value of a libpq keyword the address gives ("connect_timeout"), or a null string.
    QString keyword(const QString &name) const;
    /// The value of a server setting the address gives in its "options" ("-c lock_timeout=2s"),
    /// or, when it gives no options, the environment's PGOPTIONS does; a null string if none.
    QString serverSetting(const QString &name) const;
    /// The keywords that Qt's PostgreSQL driver takes as options rather than as fields (all but
    /// host, dbname, user and password), each value quoted as libpq wants, joined by ";".
    QString driverOptions() const;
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
/// "password" or "sslpassword" parameter's) shown as kMaskedPassword; other texts as they are.
/// Of an address that does not read, all that may be a password is masked.
QString MaskPasswords(const QString &text);

/// The text a user edited from MaskPasswords(stored): a password left masked is stored's.
QString UnmaskPasswords(const QString &edited, const QString &stored);

#pragma once

#include <QList>
#include <QString>

/// A "postgresql://" or "postgres://" address read as libpq reads it:
/// postgresql://[user[:password]@][host][:port][,host[:port]...][/dbname][?keyword=value&...]
/// with every part percent-decoded, a host in brackets for IPv6, and any libpq keyword as a
/// parameter. An '@' or '/' inside a user name or password must be written %40 or %2F.
struct PostgreSqlAddress {
    /// One libpq keyword the address gives, with where its value lies in the text.
    struct Value {
        QString keyword; // "user", "password", "host", "port", "dbname" or a parameter's name
        QString value; // decoded
        qsizetype start = 0; // of the value as written
        qsizetype length = 0;
        bool inUserPart = false; // the user name or password before the '@'
    };

    QList<Value> values; // in the order written; of a keyword given twice the last counts
    QString error; // "" when the address reads; never holds a password

    /// Where the passwords of text lie ("password" and "sslpassword" values), found even when
    /// the text does not read, so that no part of one is ever shown.
    static QList<Value> passwordSpans(const QString &text);
};

/// Whether text starts as a PostgreSQL address does.
bool IsPostgreSqlAddress(const QString &text);

PostgreSqlAddress ReadPostgreSqlAddress(const QString &text);

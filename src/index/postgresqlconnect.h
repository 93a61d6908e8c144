#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

/// How opening a PostgreSQL connection ended.
enum class PostgreSqlConnectOutcome {
    Opened,
    Failed, // the driver's reason is in the error text
    Stopped, // a stop was requested first
    GaveUp // nothing came within the time given
};

/// Opens the Qt PostgreSQL connection name, set up by configure, on a thread of its own and
/// hands it to the calling thread. A blocking connect cannot be interrupted, so when a stop is
/// requested (asked every 50 ms) or giveUpMs pass (0: never), that thread is left to finish
/// alone and closes whatever it gets; the name is then no longer the caller's to use.
PostgreSqlConnectOutcome OpenPostgreSql(const QString &name,
    std::function<void(QSqlDatabase &)> configure, const std::function<bool()> &stopRequested,
    int giveUpMs, QString *errorText);

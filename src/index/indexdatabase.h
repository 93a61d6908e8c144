#pragma once

#include "index/indexlocation.h"
#include "index/indexresult.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;
class QSqlQuery;

/// One connection to the archive index, SQLite or PostgreSQL, used on the thread that opened
/// it. Opening makes the tables when they are missing; a damaged SQLite file is reported and
/// made again empty, never read.
class IndexDatabase {
public:
    explicit IndexDatabase(const IndexLocation &location);
    ~IndexDatabase();
    IndexDatabase(const IndexDatabase &) = delete;
    IndexDatabase &operator=(const IndexDatabase &) = delete;

    IndexResult open();
    /// Non-empty when open found a damaged file and made it again; says so for the user.
    QString damageReport() const { return m_damage.message; }
    /// The same in language.
    QString damageReportIn(LanguageBlock language) const { return m_damage.textIn(language); }
    /// Throws a damaged SQLite file away and opens an empty one in its place.
    IndexResult rebuild(const QString &why);

    bool isPostgreSql() const { return m_location.kind == IndexLocation::PostgreSql; }
    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }
    const IndexLocation &location() const { return m_location; }

    /// Opens a write transaction holding the index's one writer lock; waits for another writer
    /// at most lockWaitMs, then fails as Busy.
    IndexResult beginWrite();
    /// While true, SQLite sorts the keys of the indexes being made in runs that fit the
    /// processor's caches, with a page cache of that size; false gives the cache back.
    IndexResult sortInSmallRuns(bool small);
    /// Opens a read transaction: what it reads is one refresh's state, never half of the next.
    IndexResult beginRead();
    IndexResult commit();
    void rollback();
    void setLockWait(int milliseconds) { m_lockWaitMs = milliseconds; }

    /// Runs one statement without results; the failure names the statement's purpose.
    IndexResult exec(const QString &statement);
    /// Turns a failed statement into a result: Damaged for a damaged SQLite file.
    IndexResult failure(const QString &what, const QSqlError &error) const;
    /// A forward-only query on this connection.
    QSqlQuery query() const;

private:
    IndexResult openConnection();
    IndexResult prepareFile();
    IndexResult makeSchema();
    IndexResult readSchemaVersion(int *version);
    void closeConnection();
    /// Gives a write's large page cache back once its transaction has ended.
    void endWrite();

    IndexLocation m_location;
    QString m_name; // the connection's name, unique to this object
    IndexResult m_damage; // Ok unless a damaged file was thrown away and built again
    int m_lockWaitMs = 300000;
    bool m_inWrite = false;
};

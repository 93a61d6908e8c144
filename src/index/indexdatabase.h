#pragma once

#include "index/indexfilecheck.h"
#include "index/indexlocation.h"
#include "index/indexresult.h"
#include "index/indexschema.h"
#include "index/indexwaits.h"
#include "index/querycancel.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;
class QSqlQuery;

struct IndexMark;

/// One connection to the archive index, SQLite or PostgreSQL, used on the thread that opened
/// it. Only this program's own index is opened (see CheckIndexFile and IndexMark): anything
/// else, and an index of a layout version this program does not read, is refused and left as
/// it was. Nothing is ever dropped or deleted.
class IndexDatabase {
public:
    /// What opening, and the connection after it, may change.
    enum class Access {
        Read, // nothing: an SQLite file is opened read-only, a server session is read-only
        Write, // also makes an index where there is none yet, and refreshes
        Index, // also moves a damaged SQLite index aside and makes a new one: the indexer
        Upgrade, // also migrates an index of an older version: "index --upgrade"
    };

    explicit IndexDatabase(const IndexLocation &location);
    ~IndexDatabase();
    IndexDatabase(const IndexDatabase &) = delete;
    IndexDatabase &operator=(const IndexDatabase &) = delete;

    /// Opens our index or refuses: the one call for every user of the index.
    [[nodiscard]] IndexResult open(Access access = Access::Write);
    Access access() const { return m_access; }
    /// Non-empty when open moved a damaged file aside and made a new one; says so for the user.
    QString damageReport() const { return m_damage.message; }
    /// The same in language.
    QString damageReportIn(LanguageBlock language) const { return m_damage.textIn(language); }
    /// Handles a damaged SQLite file: the indexer moves it aside and opens a new one in its
    /// place; any other access is refused with a message that says how to mend it.
    IndexResult rebuild(const QString &why);
    /// Migrates the index from its version to target by steps, in one transaction under the
    /// writer lock; fails, changing nothing, when the steps do not lead there.
    [[nodiscard]] IndexResult upgrade(const std::vector<SchemaStep> &steps, int target);

    bool isPostgreSql() const { return m_location.kind == IndexLocation::PostgreSql; }
    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }
    const IndexLocation &location() const { return m_location; }

    /// Opens a write transaction holding the index's one writer lock; waits for another writer
    /// at most the lock limit, then fails as Busy.
    IndexResult beginWrite();
    /// While true, SQLite sorts the keys of the indexes being made in runs that fit the
    /// processor's caches, with a page cache of that size; false gives the cache back.
    IndexResult sortInSmallRuns(bool small);
    /// Opens a read transaction: what it reads is one refresh's state, never half of the next.
    IndexResult beginRead();
    IndexResult commit();
    void rollback();
    /// The limits and the stop of every wait; set before open().
    void setWaits(const IndexWaits &waits);
    void setLockWait(int milliseconds);

    /// Runs one statement without results; the failure names the statement's purpose.
    IndexResult exec(const QString &statement);
    /// Turns a failed statement into a result: Damaged for a damaged SQLite file.
    IndexResult failure(const QString &what, const QSqlError &error) const;
    /// A forward-only query on this connection.
    QSqlQuery query() const;

private:
    IndexResult openConnection();
    IndexResult openPostgreSql();
    IndexResult checkFile();
    IndexResult preparePragmas();
    IndexResult checkSchema();
    IndexResult makeSchema(IndexMark *mark);
    IndexResult acceptVersion(const IndexMark &mark);
    void closeConnection();
    /// Gives a write's large page cache back once its transaction has ended.
    void endWrite();
    /// The writer lock and how long it is waited for, as the busy message names them.
    QString lockName() const;
    QString lockWaitText() const;

    IndexLocation m_location;
    QString m_name; // the connection's name, unique to this object
    IndexResult m_damage; // Ok unless a damaged file was moved aside and built again
    Access m_access = Access::Write;
    IndexFileState m_fileState = IndexFileState::Marked;
    IndexWaits m_waits;
    QueryCancel m_cancel;
    bool m_inWrite = false;
};

#pragma once

#include "index/indexlocation.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// A private throwaway PostgreSQL cluster: made with initdb in a temporary folder, reached
// through a Unix socket in that folder only, stopped and deleted at the end. PostgreSQL refuses
// to run as root, so as root the cluster belongs to the "postgres" system user.
class PgCluster {
public:
    // The body runs before the members are destroyed, so the server is asked to stop before m_base
    // deletes the files under it.
    ~PgCluster() { stop(); }

    // Starts the cluster; on failure error says why (a test must then fail, never skip).
    bool start(QString *error)
    {
        m_bin = ServerBinaries();
        if (m_bin.isEmpty())
            return fail(
                error, QStringLiteral("no PostgreSQL server (initdb) under /usr/lib/postgresql"));
        if (!m_base.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        m_folder = m_base.path() + QStringLiteral("/pg");
        if (!QDir().mkpath(m_folder) || !handOver(error))
            return false;
        const QString data = m_folder + QStringLiteral("/data");
        if (!run({ m_bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data,
                     QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                     QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("-U"),
                     QStringLiteral("melkrado") },
                error))
            return false;
        return startAgain(error);
    }

    // Starts the server of a cluster made by start (and stopped since) on the same data.
    bool startAgain(QString *error)
    {
        const QString options = QStringLiteral("-k %1 -c listen_addresses= -F").arg(m_folder);
        m_started = run({ m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
                            m_folder + QStringLiteral("/data"), QStringLiteral("-o"), options,
                            QStringLiteral("-l"), m_folder + QStringLiteral("/log"),
                            QStringLiteral("-w"), QStringLiteral("start") },
            error);
        return m_started;
    }

    void stop()
    {
        if (!m_started)
            return;
        QString ignored;
        // "fast" ends sessions that are still open instead of waiting for the clients to leave.
        run({ m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
                m_folder + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("fast"),
                QStringLiteral("-w"), QStringLiteral("stop") },
            &ignored);
        // Cleared whatever pg_ctl answered, so a stop() followed by the destructor runs it once.
        m_started = false;
    }

    // The address of the cluster's "postgres" database.
    QString address() const
    {
        return QStringLiteral("postgresql://melkrado@/postgres?host=%1").arg(m_folder);
    }
    IndexLocation location() const { return ParseIndexLocation(address()).location; }

private:
    static QString ServerBinaries()
    {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        // Names sort as text, in falling order: with 14 and 16 installed, 16 is tried first, and
        // 14 is taken if 16 has no initdb.
        const QStringList found
            = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString &version : found) {
            const QString bin = versions.filePath(version + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    // Returns false so that a caller can report and leave in one statement; error must not be
    // null.
    static bool fail(QString *error, const QString &why)
    {
        *error = QStringLiteral("PostgreSQL cannot start: ") + why;
        return false;
    }

    // As root, the cluster's folder goes to the postgres user, who must reach it.
    bool handOver(QString *error)
    {
        if (::geteuid() != 0)
            return true;
        const struct passwd *user = ::getpwnam("postgres");
        if (!user)
            return fail(error, QStringLiteral("running as root and there is no postgres user"));
        m_runAs = QStringLiteral("postgres");
        // QTemporaryDir makes its folder for the owner alone, so without 0755 the postgres user
        // could not pass through it to m_folder.
        if (::chmod(QFile::encodeName(m_base.path()).constData(), 0755) != 0
            || ::chown(QFile::encodeName(m_folder).constData(), user->pw_uid, user->pw_gid) != 0)
            return fail(error, QStringLiteral("cannot hand %1 to postgres").arg(m_folder));
        return true;
    }

    bool run(QStringList command, QString *error)
    {
        if (!m_runAs.isEmpty())
            command = QStringList {
                QStringLiteral("runuser"), QStringLiteral("-u"), m_runAs, QStringLiteral("--")
            } + command;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // start() takes the arguments by reference, so it sees the list after takeFirst() has
        // removed the program from it.
        process.start(command.takeFirst(), command);
        // Two minutes at most; false also when the program could not be started, where
        // errorString() below gives the reason.
        const bool finished = process.waitForFinished(120000);
        if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        return fail(error,
            QStringLiteral("%1 failed: %2")
                .arg(process.program(),
                    QString::fromLocal8Bit(process.readAll()) + process.errorString()));
    }

    QTemporaryDir m_base;
    QString m_folder;
    QString m_bin;
    QString m_runAs;
    bool m_started = false;
};

/*
 * Takes a QLockFile without waiting and, when that fails, asks the file for its owner's process id
 * to tell a live rival from an unusable lock.
 */
#include "shell/ui/singleinstance.h"

#include <QFileInfo>

#include <signal.h>

#include <cerrno>

SingleInstance::SingleInstance(const QString &lockFilePath)
    : m_path(lockFilePath)
    , m_lock(lockFilePath)
{
    // Only a dead owner makes the lock stale; a copy that has run for hours keeps it.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    m_problem.clear();
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return true;
    if (m_lock.error() == QLockFile::LockFailedError && heldByRunningCopy())
        return false;
    const QFileInfo info(m_path);
    if (info.exists() && !info.isFile())
        m_problem = QStringLiteral("%1 is not a file").arg(m_path);
    else if (m_lock.error() == QLockFile::PermissionError)
        m_problem = QStringLiteral("%1 cannot be created: permission denied").arg(m_path);
    else
        m_problem = QStringLiteral("%1 cannot be used").arg(m_path);
    return true;
}

bool SingleInstance::heldByRunningCopy() const
{
    qint64 owner = 0;
    // Zero and negative ids must stop here, since kill() reads them as process groups.
    if (!m_lock.getLockInfo(&owner, nullptr, nullptr) || owner <= 0)
        return false;
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM also means that
    // it exists, but under another user.
    return ::kill(pid_t(owner), 0) == 0 || errno == EPERM;
}

QString SingleInstance::lockFilePathIn(const QString &appFolder)
{
    return appFolder + QStringLiteral("melkrado-client.lock");
}

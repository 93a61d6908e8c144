#pragma once

#include <QLockFile>
#include <QString>

/// Guards against a second running copy with a lock file beside the files it protects (the
/// program folder in use), so there is one client per settings folder. The lock is held for as
/// long as the object lives; a lock left by a crashed copy is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockFilePath);

    /// False only when another running copy holds the lock. True when this copy now holds it,
    /// and also when the lock cannot be made for any other reason, which problem() then tells.
    bool acquire();
    bool isHeld() const { return m_lock.isLocked(); }
    /// Why the lock could not be made although no running copy holds it; empty otherwise.
    QString problem() const { return m_problem; }

    /// The lock file of the program folder in use (ending in "/").
    static QString lockFilePathIn(const QString &appFolder);

private:
    bool heldByRunningCopy() const;

    QString m_path;
    QLockFile m_lock;
    QString m_problem;
};

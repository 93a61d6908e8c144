#pragma once

#include <QLockFile>
#include <QString>

/// Guards against a second running copy with a lock file in the per-user runtime folder. The
/// lock is held for as long as the object lives; a lock left by a crashed copy is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockFilePath = defaultLockFilePath());

    /// True when this copy now holds the lock, false when another running copy holds it.
    bool acquire();
    bool isHeld() const { return m_lock.isLocked(); }

    static QString defaultLockFilePath();

private:
    QLockFile m_lock;
};

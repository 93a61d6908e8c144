#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

/// Lets a second start of the client bring the running copy to the front. The copy that holds
/// the single-instance lock listens on a local socket named after the lock file, in the user's
/// private runtime folder; a copy that finds the lock taken knocks there before it ends.
class InstanceActivation : public QObject {
    Q_OBJECT

public:
    explicit InstanceActivation(const QString &lockFilePath, QObject *parent = nullptr);

    /// Starts listening for later starts; false when the socket cannot be made (the client
    /// runs on without it).
    bool listen();
    /// Asks the running copy to come to the front; false when no copy took the request.
    bool knock(int timeoutMs = 1000) const;

    /// The socket of a lock file: one per lock, so one per settings folder.
    static QString socketPathFor(const QString &lockFilePath);

signals:
    /// A later start asked for the running window.
    void activationRequested();

private:
    void readRequest();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};

/*
 * Passes a one-line request from a later start of the program to the copy already running. Both
 * sides derive the same socket path from the lock file's path. The running copy calls listen() and
 * emits activationRequested() when the request arrives; the later one calls knock(), which blocks
 * and needs no event loop.
 */
#include "shell/ui/instanceactivation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray kRequest = QByteArrayLiteral("activate\n");

} // namespace

InstanceActivation::InstanceActivation(const QString &lockFilePath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPathFor(lockFilePath))
{
}

QString InstanceActivation::socketPathFor(const QString &lockFilePath)
{
    // A socket path has a short limit, so the lock's path is told by its hash.
    const QByteArray lock = QFile::encodeName(QFileInfo(lockFilePath).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(lock, QCryptographicHash::Sha256).toHex();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder the socket goes to the temporary folder; 24 hex digits keep 96 bits
    // of the hash.
    return QDir(folder.isEmpty() ? QDir::tempPath() : folder)
        .filePath(QStringLiteral("melkrado-client-") + QString::fromLatin1(hash.left(24)));
}

bool InstanceActivation::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceActivation::readRequest);
    }
    // Only the holder of the lock listens, so a socket left here is a crashed copy's.
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

void InstanceActivation::readRequest()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            // A request may arrive in parts; until all 9 bytes are there, the next readyRead tries
            // again.
            if (socket->bytesAvailable() < kRequest.size())
                return;
            // Anything but the one request is ignored.
            if (socket->read(kRequest.size()) == kRequest)
                emit activationRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // The bytes may have come before readyRead was connected, and no further signal would then
        // announce them.
        read();
    }
}

bool InstanceActivation::knock(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRequest);
    // True means the bytes were written, not that the window came forward. The two waits can
    // together take twice timeoutMs.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A server on a loopback port that accepts every connection and never answers, as a database
// server does that hangs; connections stay open until it is destroyed.
class SilentServer {
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_socket, 64) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptAll(); });
    }

    ~SilentServer()
    {
        ::shutdown(m_socket, SHUT_RDWR); // ends the accept under way
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (const int connection : m_connections)
            ::close(connection);
        if (m_socket >= 0)
            ::close(m_socket);
    }

    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    int port() const { return m_port; }
    int accepted() const { return m_accepted.load(); }
    // A PostgreSQL address of this server.
    QString address() const
    {
        return QStringLiteral("postgresql://melkrado@127.0.0.1:%1/postgres").arg(m_port);
    }

private:
    void acceptAll()
    {
        for (;;) {
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.push_back(connection);
            ++m_accepted;
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<int> m_accepted { 0 };
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::thread m_acceptor;
};

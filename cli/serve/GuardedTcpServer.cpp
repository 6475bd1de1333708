#include "serve/GuardedTcpServer.h"

#include <QTcpSocket>
#include <QTimer>

// Watches one connection; a child of its socket, so it ends with it.
class ConnectionGuard : public QObject {
public:
    ConnectionGuard(GuardedTcpServer& server, QTcpSocket* socket)
        : QObject(socket), m_server(server), m_socket(socket) {
        ++m_server.m_connections;
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &ConnectionGuard::cut);
        // Made before the HTTP server takes the socket: this runs before it reads.
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::received);
        connect(socket, &QTcpSocket::bytesWritten, this, &ConnectionGuard::written);
        idle();
    }
    ~ConnectionGuard() override { --m_server.m_connections; }

private:
    void idle() {
        m_inRequest = false;
        m_requestBytes = 0;
        m_deadline.start(m_server.m_limits.idleMs);
    }
    void received() {
        if (!m_inRequest) {
            m_inRequest = true;
            m_deadline.start(m_server.m_limits.requestMs);
        }
        // Qt's server reads all that has come at each notice, so this counts each byte once.
        m_requestBytes += m_socket->bytesAvailable();
        if (m_requestBytes > m_server.m_limits.maxRequestBytes ||
            m_socket->bytesToWrite() > m_server.m_limits.maxUnsentBytes)
            cut();
    }
    void written() {
        // The answer has gone out whole: the next request starts afresh.
        if (m_inRequest && m_socket->bytesToWrite() == 0 && m_socket->bytesAvailable() == 0) idle();
    }
    void cut() {
        ++m_server.m_cutOff;
        // Nothing more reaches the HTTP server; it lets the socket go when it disconnects.
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        m_deadline.stop();
        m_socket->abort();
    }

    GuardedTcpServer& m_server;
    QTcpSocket* m_socket;
    QTimer m_deadline;
    bool m_inRequest = false;
    qint64 m_requestBytes = 0;
};

GuardedTcpServer::GuardedTcpServer(const Limits& limits, QObject* parent)
    : QTcpServer(parent), m_limits(limits) {}

void GuardedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (m_connections >= m_limits.maxConnections) {
        ++m_cutOff;
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setReadBufferSize(m_limits.maxRequestBytes + 1); // never holds more than a request
    new ConnectionGuard(*this, socket);
    addPendingConnection(socket);
}

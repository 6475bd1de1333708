#pragma once
// The listening socket of the monitor's HTTP server, with the limits that Qt's
// HTTP server does not set itself: a request that grows past maxRequestBytes, or
// whose answer has not gone out within requestMs of its first byte, is cut off
// (the connection closed, nothing answered); a connection idle for idleMs is
// closed; beyond maxConnections at once a new connection is closed at once; and a
// client that does not read its answers is cut off once maxUnsentBytes wait for it.

#include <QTcpServer>

class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections = 32;
        qint64 maxRequestBytes = 16 * 1024; // a GET with its headers is far smaller
        int requestMs = 10'000;
        int idleMs = 120'000;
        qint64 maxUnsentBytes = 64 * 1024 * 1024;
    };
    explicit GuardedTcpServer(const Limits& limits, QObject* parent = nullptr);

    // Connections closed for a limit since the server was made.
    int cutOff() const { return m_cutOff; }
    int connections() const { return m_connections; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class ConnectionGuard;
    Limits m_limits;
    int m_connections = 0;
    int m_cutOff = 0;
};

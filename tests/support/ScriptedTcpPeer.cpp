/*
 * Uses the same frame decoding as ScriptedPeer, but over one TCP client. The server listens on a
 * free loopback port, keeps the first connection as its client and decodes what that client sends
 * into frames passed to onFrame. send and hangUp do nothing while there is no client.
 */
#include "ScriptedTcpPeer.h"

ScriptedTcpPeer::ScriptedTcpPeer() {
    m_clock.start();
    m_rx.onPack = [this](EStatus st, uint32_t& n, uint8_t* b) {
        frames.append(
            {QByteArray(reinterpret_cast<const char*>(b), n > 0 ? n - 1 : 0), st, m_clock.elapsed()});
        if (onFrame) onFrame(frames.last(), static_cast<int>(frames.size()) - 1);
    };
    m_server.setMaxPendingConnections(1);
    // Port 0 lets the system pick a free port, which url() reads back from the server.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* next = m_server.nextPendingConnection();
        // While a client is held, each further connection is aborted at once.
        if (m_client) { // one client at a time, as a gateway's port
            next->abort();
            next->deleteLater();
            return;
        }
        m_client = next;
        connect(next, &QTcpSocket::readyRead, this, &ScriptedTcpPeer::readable);
    });
}

QString ScriptedTcpPeer::url() const {
    return QStringLiteral("socket://127.0.0.1:%1").arg(m_server.serverPort());
}

void ScriptedTcpPeer::readable() {
    // Bytes may arrive split anywhere; the receive machine keeps partial frames between calls.
    const QByteArray bytes = m_client->readAll();
    m_rx.Feed(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

void ScriptedTcpPeer::send(const QByteArray& bytes) {
    if (m_client) m_client->write(bytes);
}

void ScriptedTcpPeer::hangUp() {
    if (m_client) m_client->disconnectFromHost(); // writes what waits, then closes
}

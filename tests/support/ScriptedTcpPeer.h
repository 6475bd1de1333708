#pragma once
// Plays a gateway with the controller behind it on 127.0.0.1: takes one client on a
// free port, decodes the frames it sends and answers as the test's script says,
// and can hang up at any moment (what it sent before the close is on the wire).

#include "ScriptedPeer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class ScriptedTcpPeer : public QObject {
    Q_OBJECT
public:
    ScriptedTcpPeer();

    // socket://127.0.0.1:PORT
    QString url() const;
    bool connected() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }

    QList<ScriptedPeer::Frame> frames;
    // Called for every frame the client sends; answer with send().
    std::function<void(const ScriptedPeer::Frame&, int index)> onFrame;

    void send(const QByteArray& bytes);
    // Closes the client's connection once what was sent is on its way.
    void hangUp();

private:
    void readable();
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    TRxMachine m_rx;
    QElapsedTimer m_clock;
};

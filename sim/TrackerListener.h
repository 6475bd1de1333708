#pragma once
// The virtual tracker on a raw TCP port: one client at a time is the far end of
// the tracker's line, and a new client takes the line over from the old one.
// The connected socket's descriptor goes to the TrackerServer as it is, so the
// tracker's faults and text work there exactly as on a pseudo-terminal.

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

class TrackerServer;

class TrackerListener : public QTcpServer {
    Q_OBJECT
public:
    explicit TrackerListener(TrackerServer& server, QObject* parent = nullptr);
    ~TrackerListener() override;

    // "HOST:PORT" with an IPv4 literal or an IPv6 literal in brackets, and a port from 0 (any
    // free one) to 65535. False with a reason when the text is not such an address.
    static bool parseAddress(const QString& text, QHostAddress& host, quint16& port, QString& error);
    // The port name a client gives for this listener: socket://HOST:PORT.
    QString url() const;

    int clientsAccepted() const { return m_accepted; }
    bool hasClient() const { return m_client >= 0; }

protected:
    void incomingConnection(qintptr fd) override;

private:
    void dropClient();

    TrackerServer& m_server;
    int m_client = -1;
    int m_accepted = 0;
};

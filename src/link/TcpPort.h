#pragma once
// A port over TCP: a raw byte stream to a serial-to-Ethernet gateway
// ("socket://host:port"), and, derived from it, the Telnet port with
// COM-Port-Control that also carries the line settings ("rfc2217://host:port").

#include "link/Port.h"
#include "link/ResetWatch.h"
#include "link/Telnet.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <functional>

class TcpPort : public Port {
    Q_OBJECT
public:
    // How long connecting may take before the port counts as not answering.
    static constexpr int ConnectTimeoutMs = 3000;
    // A connection counts as open when it has stood this long.
    static constexpr int StandMs = 250;

    // Turns a host name into its addresses (none: no such host). Without one, the socket asks
    // the system's resolver; a test gives a table, so that no look-up leaves the machine.
    using HostLookup = std::function<QList<QHostAddress>(const QString& host)>;

    explicit TcpPort(QObject* parent = nullptr, HostLookup lookup = {});
    ~TcpPort() override;

    bool open(const PortName& name, const SerialSettings& settings) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool write(const char* data, qint64 n) override;
    qint64 read(char* data, qint64 n) override;
    void pollInput() override;
    QString errorString() const override { return m_error; }

protected:
    // Right after the connection stands: what the kind of port says first.
    virtual void connected() {}
    // True once the port is ready for data (the raw stream at once).
    virtual bool ready() const { return true; }
    // What arrived, turned into data (appended to `data`).
    virtual void received(const QByteArray& bytes, QByteArray& data) { data += bytes; }
    // Data as it goes on the wire.
    virtual QByteArray onWire(const char* data, qint64 n) { return QByteArray(data, n); }
    // Sends protocol bytes of the port's own.
    void send(const QByteArray& bytes);

    SerialSettings m_settings;

private:
    void onDisconnected();
    // Moves what the socket holds through received() into m_data.
    void takeIncoming();

    HostLookup m_lookup;
    QTcpSocket m_socket;
    ResetWatch m_resetWatch; // while open: tells a reset from a close at the end
    QByteArray m_data;       // data received, not yet read
    QString m_error;
    bool m_open = false;
};

class Rfc2217Port final : public TcpPort {
    Q_OBJECT
public:
    using TcpPort::TcpPort;

protected:
    void connected() override;
    bool ready() const override;
    void received(const QByteArray& bytes, QByteArray& data) override;
    QByteArray onWire(const char* data, qint64 n) override;

private:
    // Data waits until binary mode is agreed both ways, or this long after connecting (a
    // server that does not answer keeps its own terms).
    static constexpr int SettleMs = 500;
    Telnet::Receiver m_telnet;
    QElapsedTimer m_connected;
};

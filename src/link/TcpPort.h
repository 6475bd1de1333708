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

class QEventLoop;

class TcpPort : public Port {
    Q_OBJECT
public:
    // How long connecting may take before the port counts as not answering.
    static constexpr int ConnectTimeoutMs = 3000;
    // A gateway that turns a client away (its device missing or held by another client) says
    // so and closes within a round trip of the connection. The open waits that long (twice the
    // time connecting took, within these bounds) before it counts the connection as standing; a
    // gateway that closes later is lost then, as any connection that breaks. Right after a
    // connection to the same host (a switch between its ports) it waits MaxStandMs.
    static constexpr int MinStandMs = 5;
    static constexpr int MaxStandMs = 250;
    // Closing before another port opens waits at most this long for the gateway to close its
    // side (and so let its device go).
    static constexpr int ReleaseWaitMs = 500;
    // Bytes waiting for a gateway that does not read them: beyond this the connection ends.
    static constexpr qint64 MaxUnsentBytes = 64 * 1024;

    // Turns a host name into its addresses (none: no such host). Without one, the socket asks
    // the system's resolver; a test gives a table, so that no look-up leaves the machine.
    using HostLookup = std::function<QList<QHostAddress>(const QString& host)>;

    explicit TcpPort(QObject* parent = nullptr, HostLookup lookup = {});
    ~TcpPort() override;

    bool open(const PortName& name, const SerialSettings& settings) override;
    void close() override;
    void closeAndWait() override;
    bool isOpen() const override { return m_open; }
    bool write(const char* data, qint64 n) override;
    qint64 bytesToWrite() const override { return m_socket.bytesToWrite(); }
    qint64 read(char* data, qint64 n) override;
    void pollInput() override;
    void setReadThreshold(int bytes) override;
    QString errorString() const override { return m_error; }
    void abortOpen(const QString& why) override;
    void setOpensAfterSameHost(bool on) override { m_afterSameHost = on; }

protected:
    // Right after the connection stands: what the kind of port says first.
    virtual void connected() {}
    // True once the port is ready for data (the raw stream at once).
    virtual bool ready() const { return true; }
    // What arrived, turned into data (appended to `data`).
    virtual void received(const char* bytes, qint64 n, QByteArray& data) { data.append(bytes, n); }
    // Data as it goes on the wire.
    virtual QByteArray onWire(const char* data, qint64 n) { return QByteArray(data, n); }
    // False when data goes out as it is (the raw stream): it is then not copied on its way.
    virtual bool translates() const { return false; }
    // Sends protocol bytes of the port's own.
    void send(const QByteArray& bytes);
    // The far end breaks the rules: the connection ends with this reason, once what arrived
    // before has been read.
    void refuse(const QString& reason);

    SerialSettings m_settings;

    // Ready waits at most this long after connecting: a server that does not negotiate keeps
    // its own terms.
    static constexpr int SettleMs = 500;

private:
    // One attempt: connect, then stand. False with m_error set when it fails.
    bool connectOnce(const PortName& name);
    // Runs events until the socket reports something or `ms` have passed; false when the open
    // was aborted meanwhile.
    bool waitForSocket(qint64 ms);
    void onDisconnected();
    // The system holds something for the socket: what arrived is taken, acknowledged and
    // reported (readyRead), the connection's end reported as a loss.
    void onReadable();
    // Moves what the system holds for the socket through received() into m_data; false when
    // the connection has ended (the far end closed or reset it, or the socket is gone).
    bool takeIncoming();
    // True when the system holds received bytes that the socket has not read yet.
    bool inputWaits() const;
    // Acknowledges received data at once: a gateway whose own sending waits for our
    // acknowledgement (Nagle's algorithm) is not held up by a delayed one.
    void acknowledgeNow();
    // The gateway's words before it closed ("Device open failure: ..."), for the reason.
    QString gatewayWords() const;
    // The socket is connected and holds its descriptor (a write that meets the far end's close
    // lets go of it without a signal).
    bool stands() const;
    // Ends the connection for a reason, as a loss.
    void endConnection(const QString& reason);
    bool checkUnsent();

    HostLookup m_lookup;
    QTcpSocket m_socket;
    ResetWatch m_resetWatch; // while open: tells a reset from a close at the end
    QByteArray m_data;       // data received, not yet read (let go of once empty)
    QString m_error;
    QString m_refusal;            // why the far end is refused, when it is
    QString m_abortOpen;          // why an open under way is to end
    QEventLoop* m_wait = nullptr; // the open's wait, while it runs
    quint64 m_connection = 0;     // counts connections: a refusal ends only its own
    qint64 m_taken = 0;           // bytes read from the socket, counted to tell new ones
    bool m_reporting = false;     // readyRead is being emitted
    bool m_open = false;
    bool m_afterSameHost = false; // stand MaxStandMs: the gateway may still hold its device
};

class Rfc2217Port final : public TcpPort {
    Q_OBJECT
public:
    using TcpPort::TcpPort;

protected:
    void connected() override;
    bool ready() const override;
    void received(const char* bytes, qint64 n, QByteArray& data) override;
    QByteArray onWire(const char* data, qint64 n) override;
    bool translates() const override { return true; }

private:
    Telnet::Receiver m_telnet;
};

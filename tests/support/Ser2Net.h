#pragma once
// A real serial-to-network gateway for the tests: ser2net (Debian's 4.x, YAML
// configuration) on 127.0.0.1, started in the foreground with a configuration
// generated into a temporary directory: one raw TCP accepter and one RFC 2217
// (Telnet) accepter, both onto one serial device at 57600 8N1, no banner.
//
// What ser2net does on a pseudo-terminal (the virtual tracker's device):
// - it opens the device only while a client is connected, sets 57600n81 then, and
//   restores the device's previous settings when the client leaves: read a line
//   setting back while a client is connected;
// - RFC 2217 requests for baud rate, data bits, parity, stop bits and flow control
//   are applied to the pseudo-terminal and acknowledged; DTR and RTS requests are
//   never acknowledged (a pseudo-terminal has no modem lines: TIOCMBIS fails);
// - "local" (no modem control, CLOCAL) is not needed to open a pseudo-terminal but is
//   right for it: there is no carrier to wait for;
// - the tracker's end going away (the tracker ended) closes the client's connection
//   at once; a client that connects while the device is missing gets the text
//   "Device open failure: ..." and is closed;
// - either accepter admits one client (a second one gets "Port already in use" and
//   is closed), but the raw and the RFC 2217 accepter each open the device, so a
//   client on each at the same time would share the tracker's replies: use one at a time;
// - ser2net prints "Unable to start mdns: Out of memory" at start where no mDNS
//   daemon runs: harmless.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Ser2Net {
public:
    // devicePath: best the virtual tracker's link (korva-tracker --link PATH). ser2net opens
    // the path anew for every client, so a tracker started again behind it is found again.
    explicit Ser2Net(const QString& devicePath);
    ~Ser2Net(); // ends ser2net (SIGTERM, SIGKILL when it does not end within 3 s)
    Ser2Net(const Ser2Net&) = delete;
    Ser2Net& operator=(const Ser2Net&) = delete;

    // Tuned for short replies: TCP_NODELAY on the accepters' sockets (`tcp(nodelay)`) and no
    // character delay (`chardelay: false`). Untuned, ser2net waits at least 1 ms after the
    // device's last byte before it sends, and Nagle's algorithm on its socket then holds the rest
    // of a reply that went out in two pieces until the client acknowledges the first, which a
    // client delays by up to 40 ms. Set before start(); off by default (the tests' gateway).
    void setLowLatency(bool on) { m_lowLatency = on; }

    // The installed ser2net, or empty (Debian puts it into /usr/sbin).
    static QString program();

    // Starts ser2net on two free ports and waits until it listens on both; false with error()
    // when it cannot. Started again after kill(), it takes the same ports.
    bool start(int timeoutMs = 10000);
    // Ends ser2net at once (SIGKILL), as a gateway that loses power: its clients' connections end.
    void kill();
    // kill() and start() again on the same ports.
    bool restart(int timeoutMs = 10000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    quint16 rawPort() const { return m_rawPort; }
    quint16 rfc2217Port() const { return m_rfc2217Port; }
    QString rawUrl() const;     // socket://127.0.0.1:PORT
    QString rfc2217Url() const; // rfc2217://127.0.0.1:PORT
    QString configPath() const;
    QString config() const;    // the configuration as written
    QStringList arguments() const;
    QString error() const { return m_error; }
    QByteArray output() const; // what ser2net printed (its log goes to standard output)

private:
    bool startOnce(int timeoutMs);
    bool listensOn(quint16 port) const;
    bool pickPorts();
    void writeConfig();

    QString m_device;
    QTemporaryDir m_dir;
    mutable QProcess m_process;
    mutable QByteArray m_output;
    QString m_error;
    quint16 m_rawPort = 0;
    quint16 m_rfc2217Port = 0;
    bool m_lowLatency = false;
};

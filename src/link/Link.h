#pragma once
// The link to the tracker: owns one port, frames packets, splits the received
// stream into frames and terminal text, and assembles that text into lines.
// It reports through signals and knows neither the settings store, the
// recorder nor the call engine: the composition root wires those.

#include "common/AT91def.h"
#include "link/Framing.h"
#include "link/Port.h"
#include "link/SerialSettings.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class TUtil;

// What the port is doing, for the operator's status display.
enum class LinkState : uint8_t {
    NotOpen, // never opened, failed to open, or closed
    Open,
    Lost, // the device went away while open; the link tries to open it again (reconnecting())
};

class TCIF : public QObject {
    Q_OBJECT
public:
    // Makes the port that a port name asks for: a serial device, a raw TCP or an RFC 2217 port.
    using PortFactory = std::function<std::unique_ptr<Port>(const PortName& name)>;
    static std::unique_ptr<Port> MakePort(const PortName& name);

    // util: the developer's dump of the frames sent (at the log level "Extensive") and the
    // clock of the time stamps in the link's messages.
    explicit TCIF(TUtil& util, PortFactory makePort = MakePort, QObject* parent = nullptr);
    ~TCIF() override;

    // The port's line settings; the name to open is settings.Port.
    SerialSettings settings;

    // Creation: opens the port of `settings`; when it does not open, says why and asks for
    // the port selection (portSelectionWanted).
    void FormCreate();
    // Opens the named port with the current settings; false when it cannot be opened
    // (PortError() tells why).
    bool OpenPort(const QString& name);
    QString PortError() const;
    // Why the port open now went away ("connection closed by the gateway"): the port's words
    // at its last loss, empty while it has not been lost since it opened.
    const QString& LostReason() const { return m_lostReason; }
    // Switch to another port with the stored line settings and report the result in the
    // terminal. The line names the stored port, or the new one when none is stored.
    bool ResetLink(const QString& portstr, const SerialSettings& stored);
    void FormClose();

    LinkState linkState() const { return m_state; }
    bool isOpen() const;
    // After the device went away: tries to open the same port once a second, quietly, until it
    // opens or another port is chosen (on by default).
    void setAutoReconnect(bool on);
    bool reconnecting() const { return m_reconnect.isActive(); }
    // After a loss, the device that came back at the port's name was another one (its identity
    // differs): the link stays lost until a port is chosen again.
    bool otherDeviceFound() const { return m_otherDevice; }
    static constexpr int ReconnectIntervalMs = 1000;
    // After an open, the device's identity is looked up this much later, when the start or the
    // click that opened it is over: the system takes a while to list its ports.
    static constexpr int IdentityDelayMs = 250;
    // The port the link uses (or tries to use), as it was named.
    QString portName() const { return m_portName; }

    // The wait for a reply starts when the call's frame has left this program (at once, or at
    // frameSent) and lasts ReplyBaseMs plus the time the frame and the reply need on the line at
    // the port's baud rate, 10 bits a byte (for a network port: the line of its serial settings,
    // the gateway's). A time-out named by the port ("?timeout=MS") or, for a port that names
    // none, set here (korvactl --timeout) takes the place of that; 0 sets none.
    static constexpr int ReplyBaseMs = 100;
    void setReplyTimeout(int ms) { m_defaultTimeoutMs = ms; }
    // The fixed reply time-out in force; 0 while the wait follows the line.
    int replyTimeoutMs() const { return m_nameTimeoutMs > 0 ? m_nameTimeoutMs : m_defaultTimeoutMs; }
    // The reply wait after the frame sent last, for a reply of `replyCount` bytes (header,
    // results and checksum byte, as the receive machine counts them).
    int ReplyWaitMs(uint32_t replyCount) const;
    // The time `bytes` take on the line, rounded up to whole milliseconds.
    int LineMs(qint64 bytes) const;
    qint32 lineBaud() const { return m_lineBaud; }
    // True while the frame sent last has not wholly left this program (a full system buffer,
    // a line held by flow control).
    bool FrameSending() const { return m_sending; }
    // Bytes read from the port since the link was made (text and frames).
    qint64 BytesReceived() const { return m_received; }
    // Ends an open under way at once (a network port connecting): it fails with `why`. False
    // when no open was under way.
    bool AbortOpen(const QString& why);

    // One frame, one write. Throws EPortNotOpen when the port is closed; false when the port
    // did not take the whole frame (nothing then counts as sent).
    bool SendData(const TPack& Pack);
    // Handles every byte that has already arrived (text to the terminal, frames to
    // frameReceived) before the call engine sends a call.
    void ReceiveWaiting();
    // What arrives on the open port is read only once at least `bytes` wait (1: every byte, as
    // after each open); the port's loss is still told at once. See Port::setReadThreshold.
    void setReadThreshold(int bytes);
    // Raw bytes (typed keys) without framing. Throws EPortNotOpen when the port is closed.
    void WriteRaw(const QByteArray& bytes);

    // Runs received bytes through the receive machine, as if the port had delivered them.
    void Receive(const uint8_t* data, size_t n);

signals:
    // The port's state or name changed.
    void linkStateChanged(LinkState state);
    // A finished line of the controller's text, for the terminal and the recording.
    void lineReceived(const QString& line);
    // A line of the link's own for the terminal (opened, lost, the reasons).
    void message(const QString& text);
    // A line of the link's own that the recording shows too (the port back after a loss).
    void noteForRecording(const QString& text);
    // A frame, good or not (st), with its byte count including the checksum byte.
    void frameReceived(EStatus st, const uint8_t* data, uint32_t n);
    // The port did not open at creation: the operator should choose one.
    void portSelectionWanted();
    // The frame sent last has wholly left this program (only when it did not at once).
    void frameSent();
    // The port went away while open (reason: the port's words); the link is Lost now.
    void portLost(const QString& reason);

private:
    void iComRxChar();
    void SaveCh(char16_t c);
    // Opens the named port with the current settings, leaving the state to the caller.
    bool openDevice(const QString& name);
    void tryReconnect();
    void setLinkState(LinkState state);
    void reportOpenFailure();
    void onLost(const QString& reason);
    void onBytesWritten();
    void resetReceiveSide();

    TUtil& m_util;
    PortFactory m_makePort;
    std::unique_ptr<Port> m_port;
    TCurLine m_line; // the terminal line being assembled
    TRxMachine m_rx; // receive state (InStatus, chs, InBuf)
    QString m_portName;
    QString m_nameError;        // why the last port name was refused
    int m_nameTimeoutMs = 0;    // the open port's "?timeout=MS"
    int m_defaultTimeoutMs = 0; // for a port that names none
    qint32 m_lineBaud = 57600;  // of the open port's line
    qint64 m_sentBytes = 0;     // of the frame sent last
    bool m_sending = false;     // that frame has not wholly left
    qint64 m_received = 0;
    bool m_opening = false; // a port is being opened (a network port lets events run meanwhile)
    bool m_afterSameHost = false; // the next open follows on a connection to the same host
    LinkState m_state = LinkState::NotOpen;
    QTimer m_reconnect;
    bool m_autoReconnect = true;
    QString m_lostReason;       // the port's words at its last loss
    QString m_lostAt;           // time stamp of the loss, for the line when the port is back
    TRTC m_lostRtc{};           // the same moment, for the recording's note
    QString m_identity;         // of the device the port was opened on
    bool m_identityDue = false; // opened, its identity not yet looked up
    void takeIdentity();
    bool m_otherDevice = false;
};

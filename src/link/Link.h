#pragma once
// The serial link: owns the port, frames packets, splits the received stream
// into frames and terminal text, and assembles that text into lines.

#include "common/AT91def.h"
#include "link/Framing.h"
#include "link/SerialSettings.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>
#include <memory>

class TUtil;
class TParams;
class TMyIO;
class TRemote;

// What the port is doing, for the operator's status display.
enum class LinkState : uint8_t {
    NotOpen, // never opened, failed to open, or closed
    Open,
    Lost, // the device went away while open; the link tries to open it again (reconnecting())
};

class TCIF : public QObject {
    Q_OBJECT
public:
    TCIF(TUtil& util, TParams& params, QObject* parent = nullptr);
    ~TCIF() override;

    QSerialPort iCom;
    QTimer ReadTimer; // the call engine's reply timer, 100 ms
    TCurLine cline;
    TRxMachine rx;    // receive state (InStatus, chs, InBuf)

    // The recorder that takes every finished terminal line; may stay unbound.
    TMyIO* MyIO = nullptr;
    // Called when the port does not open at creation: the port selection window.
    std::function<void()> showPortSelection;

    TRemote& Remote() { return *m_remote; }
    TRxMachine::PackSink& OnPackRecvd() { return rx.onPack; }

    // Creation: load or first store the port settings, bind the receive handler, open the port.
    void FormCreate();
    // Loads the port settings from the store, or stores the starting ones when it has none.
    void LoadSettings();
    // Opens the named port with the current settings; false when it cannot be opened
    // (PortError() tells why).
    bool OpenPort(const QString& name);
    QString PortError() const { return iCom.errorString(); }
    // Switch to another port and report the result in the terminal.
    bool ResetLink(const QString& portstr);
    void FormClose();

    LinkState linkState() const { return m_state; }
    // After the device went away: tries to open the same port once a second, quietly, until it
    // opens or another port is chosen (on by default).
    void setAutoReconnect(bool on);
    bool reconnecting() const { return m_reconnect.isActive(); }
    static constexpr int ReconnectIntervalMs = 1000;
    // The port the link uses (or tries to use).
    QString portName() const { return iCom.portName(); }

    // One frame, one write. Throws EPortNotOpen when the port is closed; false when the port
    // did not take the whole frame (nothing then counts as sent).
    bool SendData(const TPack& Pack);
    // Handles every byte that has already arrived (text to the terminal, frames to the packet
    // callback) before the call engine sends a call.
    void ReceiveWaiting();
    // Raw bytes (typed keys) without framing. Throws EPortNotOpen when the port is closed.
    void WriteRaw(const QByteArray& bytes);

    void iComRxChar();
    // Runs received bytes through the receive machine (also used by tests).
    void Receive(const uint8_t* data, size_t n);
    void SaveCh(char16_t c);

    // The port's line settings as the component holds them.
    SerialSettings settings;

signals:
    // The port's state or name changed.
    void linkStateChanged(LinkState state);

private:
    // Opens the named port with the current settings, leaving the state to the caller.
    bool openDevice(const QString& name);
    void tryReconnect();
    void setLinkState(LinkState state);
    void reportOpenFailure();
    void onPortError(QSerialPort::SerialPortError error);
    void resetReceiveSide();

    TUtil& m_util;
    TParams& m_params;
    std::unique_ptr<TRemote> m_remote;
    LinkState m_state = LinkState::NotOpen;
    QTimer m_reconnect;
    bool m_autoReconnect = true;
    QString m_lostAt; // time stamp of the loss, for the line when the port is back
};

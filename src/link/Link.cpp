#include "link/Link.h"

#include "common/Util.h"
#include "recording/Files.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"
#include "link/LineAssembly.h"
#include "link/PortError.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#endif

TCIF::TCIF(TUtil& util, TParams& params, QObject* parent)
    : QObject(parent), m_util(util), m_params(params) {
    ReadTimer.setInterval(100);
    ReadTimer.setTimerType(Qt::PreciseTimer);
    m_remote = std::make_unique<TRemote>(*this, m_util);
    rx.onText = [this](uint8_t c) { SaveCh(char16_t(c)); };
    connect(&iCom, &QSerialPort::errorOccurred, this, &TCIF::onPortError);
    m_reconnect.setInterval(ReconnectIntervalMs);
    connect(&m_reconnect, &QTimer::timeout, this, &TCIF::tryReconnect);
}

TCIF::~TCIF() { iCom.close(); }

void TCIF::FormCreate() {
    LoadSettings();
    if (!OpenPort(settings.Port)) {
        reportOpenFailure();
        if (showPortSelection) showPortSelection();
    }
}

void TCIF::LoadSettings() {
    if (m_params.HasSerialSettings())
        settings = m_params.GetSerialSettings();
    else
        m_params.PutSerialSettings(settings);
}

bool TCIF::OpenPort(const QString& name) {
    m_reconnect.stop(); // a port chosen now ends the attempts to get the lost one back
    const bool opened = openDevice(name);
    setLinkState(opened ? LinkState::Open : LinkState::NotOpen);
    return opened;
}

bool TCIF::openDevice(const QString& name) {
    connect(&iCom, &QSerialPort::readyRead, this, &TCIF::iComRxChar, Qt::UniqueConnection);
    iCom.close();
    iCom.setPortName(name);
    iCom.setBaudRate(settings.baudRate());
    iCom.setDataBits(settings.dataBits());
    iCom.setParity(settings.parity());
    iCom.setStopBits(settings.stopBits());
    iCom.setFlowControl(settings.flowControl());
    if (!iCom.open(QIODevice::ReadWrite)) return false;
    // DTR and RTS off where the device has them; a pseudo-terminal has neither.
    iCom.setDataTerminalReady(false);
    if (settings.flowControl() != QSerialPort::HardwareControl) iCom.setRequestToSend(false);
    // What waited in the input queue was sent before we listened: no call may take it as its reply.
    iCom.clear(QSerialPort::Input);
    iCom.clearError();
    return true;
}

void TCIF::setAutoReconnect(bool on) {
    m_autoReconnect = on;
    if (!on) m_reconnect.stop();
}

void TCIF::tryReconnect() {
    if (iCom.isOpen() || !openDevice(iCom.portName())) return; // quietly: the next try comes in a second
    m_reconnect.stop();
    resetReceiveSide();
    TRTC now{};
    const QString line = QStringLiteral("serial interface reopened (lost %1, open again %2)")
                             .arg(m_lostAt, m_util.Jetzt(now).trimmed());
    m_util.Show(line);
    if (MyIO) MyIO->Line2File(line); // the recording shows the gap
    setLinkState(LinkState::Open);
}

void TCIF::setLinkState(LinkState state) {
    m_state = state;
    emit linkStateChanged(state);
}

void TCIF::reportOpenFailure() {
    // The port as the operator named it (the port object shortens "/dev/..." names).
    QString reason = QStringLiteral("reason: ") + settings.Port + QStringLiteral(": ") + iCom.errorString();
#ifdef Q_OS_UNIX
    if (iCom.error() == QSerialPort::PermissionError) {
        const QString device = iCom.portName().startsWith(u'/') ? iCom.portName()
                                                                 : QStringLiteral("/dev/") + iCom.portName();
        QString group = QStringLiteral("that owns ") + device;
        struct stat st {};
        if (::stat(QFile::encodeName(device).constData(), &st) == 0)
            if (const struct group* g = ::getgrgid(st.st_gid))
                group = QStringLiteral("\"%1\" that owns %2").arg(QString::fromLocal8Bit(g->gr_name), device);
        reason += QStringLiteral(" - access needs membership of the group %1 (sudo usermod -aG GROUP $USER, "
                                 "then log in again)")
                      .arg(group);
    }
#endif
    m_util.Show(reason);
}

void TCIF::resetReceiveSide() {
    rx.Reset();
    cline.cc = 0;
    cline.lc = 0;
}

bool TCIF::ResetLink(const QString& portstr) {
    iCom.close(); // OpenPort below takes the new name
    settings.Port = portstr;
    resetReceiveSide();

    // The stored set is the one the port opens with, so the line below shows what is in force
    // (a missing or unknown text as its starting value); the name is the stored one, or the
    // port in use when none is stored.
    settings = m_params.GetSerialSettings();
    const QString storedPort = settings.Port;
    settings.Port = portstr;

    if (OpenPort(portstr)) {
        const QString shownPort = storedPort.isEmpty() ? portstr : storedPort;
        m_util.Show(QStringLiteral("Serial: ") + settings.Described(shownPort));
        return true;
    }
    m_util.Show(QStringLiteral("error while opening serial interface"));
    reportOpenFailure();
    return false;
}

void TCIF::FormClose() {
    m_reconnect.stop();
    iCom.close();
    ReadTimer.stop();
    setLinkState(LinkState::NotOpen);
}

void TCIF::onPortError(QSerialPort::SerialPortError error) {
    // A device that went away (an adapter unplugged, the far end of a pseudo-terminal closed)
    // shows as a resource error, or as a read error that would repeat on every event: close
    // the port, so later writes fail as not open and nothing spins.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !iCom.isOpen()) return;
    const QString reason = iCom.errorString();
    iCom.close();
    resetReceiveSide();
    m_util.Show(QStringLiteral("serial interface lost (") + reason + QStringLiteral(") - port closed"));
    TRTC now{};
    m_lostAt = m_util.Jetzt(now).trimmed();
    if (m_autoReconnect) m_reconnect.start();
    setLinkState(LinkState::Lost);
}

bool TCIF::SendData(const TPack& Pack) {
    uint8_t frame[MaxFrameSize(Maxbc + 1)];
    const size_t n = EncodeFrame(Pack.user, std::min<size_t>(Pack.bc, Maxbc + 1), frame);
    m_util.ShowRaw(Extensive, QStringLiteral(" Send raw:"), static_cast<uint16_t>(n), frame);
    if (!iCom.isOpen()) throw EPortNotOpen();
    if (iCom.write(reinterpret_cast<const char*>(frame), static_cast<qint64>(n)) != static_cast<qint64>(n))
        return false;
    iCom.flush();
    return iCom.isOpen(); // a write error that lost the device closed the port
}

void TCIF::ReceiveWaiting() {
    iComRxChar();
    // A look at the device without waiting (time-out 0: the call never blocks): what it holds is
    // read, and handled through readyRead. Running the event loop instead would also run other
    // handlers (a click, a poll) between this look and the call it prepares.
    for (int i = 0; i < 64 && iCom.isOpen() && iCom.waitForReadyRead(0); ++i) {
    }
    iComRxChar();
    if (iCom.error() == QSerialPort::TimeoutError) iCom.clearError(); // "nothing waiting" is no error
}

void TCIF::WriteRaw(const QByteArray& bytes) {
    if (!iCom.isOpen()) throw EPortNotOpen();
    iCom.write(bytes);
    iCom.flush();
}

void TCIF::iComRxChar() {
    uint8_t buf[128];
    while (iCom.isOpen()) {
        const qint64 n = iCom.read(reinterpret_cast<char*>(buf), sizeof buf);
        if (n <= 0) break;
        Receive(buf, static_cast<size_t>(n));
    }
}

void TCIF::Receive(const uint8_t* data, size_t n) { rx.Feed(data, n); }

void TCIF::SaveCh(char16_t c) {
    QString line;
    if (!AssembleLine(cline, c, line)) return;
    m_util.Show(line);
    if (MyIO) MyIO->Line2File(line);
}

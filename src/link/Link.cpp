#include "link/Link.h"

#include "common/Util.h"
#include "link/LineAssembly.h"
#include "link/PortError.h"
#include "link/SerialPort.h"
#include "link/TcpPort.h"

#include <utility>

namespace {
// A moment as the recording's lines are stamped: dd.mm.yy hh:nn:ss.
QString recordingStamp(const TRTC& t) {
    return QString::asprintf("%02u.%02u.%02u %02u:%02u:%02u", t.dd, t.mm, t.yy, t.ho, t.mi, t.se);
}
} // namespace

std::unique_ptr<Port> TCIF::MakePort(const PortName& name) {
    switch (name.kind) {
    case PortName::Device:
        return std::make_unique<SerialPort>();
    case PortName::RawTcp:
        return std::make_unique<TcpPort>();
    case PortName::Rfc2217:
        return std::make_unique<Rfc2217Port>();
    }
    return std::make_unique<SerialPort>();
}

TCIF::TCIF(TUtil& util, PortFactory makePort, QObject* parent)
    : QObject(parent), m_util(util), m_makePort(std::move(makePort)), m_port(m_makePort(PortName{})) {
    m_rx.onText = [this](uint8_t c) { SaveCh(char16_t(c)); };
    m_rx.onPack = [this](EStatus st, uint32_t& n, uint8_t* b) { emit frameReceived(st, b, n); };
    m_reconnect.setInterval(ReconnectIntervalMs);
    connect(&m_reconnect, &QTimer::timeout, this, &TCIF::tryReconnect);
}

TCIF::~TCIF() {
    m_port->close();
}

void TCIF::FormCreate() {
    if (!OpenPort(settings.Port)) {
        reportOpenFailure();
        emit portSelectionWanted();
    }
}

bool TCIF::OpenPort(const QString& name) {
    m_reconnect.stop(); // a port chosen now ends the attempts to get the lost one back
    m_otherDevice = false;
    const bool opened = openDevice(name);
    // The identity is looked up once the start or the click that opened the port is over
    // (or at a loss before that): listing the system's ports takes a while.
    m_identity.clear();
    m_identityDue = opened;
    m_lostReason.clear();
    if (opened)
        QTimer::singleShot(IdentityDelayMs, this, [this, port = m_port.get()] {
            if (m_port.get() == port) takeIdentity();
        });
    setLinkState(opened ? LinkState::Open : LinkState::NotOpen);
    return opened;
}

bool TCIF::openDevice(const QString& name) {
    if (m_opening) {
        m_nameError = QStringLiteral("another port is being opened");
        return false;
    }
    m_portName = name;
    const PortName parsed = PortName::parse(name);
    m_nameError = parsed.error;
    // Each open gets a new port of the kind the name asks for. (Never called from a signal of
    // the port it replaces, and not while that port is opening: see m_opening.)
    m_port = m_makePort(parsed);
    m_port->setOpensAfterSameHost(std::exchange(m_afterSameHost, false));
    if (!parsed.error.isEmpty()) return false;
    connect(m_port.get(), &Port::readyRead, this, &TCIF::iComRxChar);
    connect(m_port.get(), &Port::lost, this, &TCIF::onLost);
    connect(m_port.get(), &Port::bytesWritten, this, &TCIF::onBytesWritten);
    m_opening = true;
    const bool opened = m_port->open(parsed, settings);
    m_opening = false;
    m_sending = false;
    if (opened) {
        m_nameTimeoutMs = parsed.timeoutMs;
        m_lineBaud = std::max<qint32>(settings.baudRate(), 1);
    }
    return opened;
}

bool TCIF::AbortOpen(const QString& why) {
    if (!m_opening) return false;
    m_port->abortOpen(why);
    return true;
}

int TCIF::LineMs(qint64 bytes) const {
    return int((bytes * 10 * 1000 + m_lineBaud - 1) / m_lineBaud);
}

int TCIF::ReplyWaitMs(uint32_t replyCount) const {
    if (replyTimeoutMs() > 0) return replyTimeoutMs();
    // The reply's frame: start and end byte around its bytes (stuffing aside: the 100 ms
    // leave room for it).
    return ReplyBaseMs + LineMs(m_sentBytes + qint64(replyCount) + 2);
}

void TCIF::onBytesWritten() {
    if (!m_sending || m_port->bytesToWrite() > 0) return;
    m_sending = false;
    emit frameSent();
}

QString TCIF::PortError() const { return m_nameError.isEmpty() ? m_port->errorString() : m_nameError; }

bool TCIF::isOpen() const {
    return m_port->isOpen();
}

void TCIF::setAutoReconnect(bool on) {
    m_autoReconnect = on;
    if (!on) m_reconnect.stop();
}

void TCIF::tryReconnect() {
    if (m_port->isOpen() || !openDevice(m_portName)) return; // quietly: the next try comes in a second
    m_reconnect.stop();
    if (!m_identity.isEmpty() && m_port->identity() != m_identity) {
        // Another adapter now has the name: nothing goes to it until the operator says so.
        const QString now = m_port->identity().isEmpty() ? QStringLiteral("none") : m_port->identity();
        m_port->close();
        m_otherDevice = true;
        emit message(tr("serial interface: another device at %1 (was %2, now %3) - not taken; "
                        "confirm the port in the port window")
                         .arg(m_portName, m_identity, now));
        setLinkState(LinkState::Lost);
        return;
    }
    resetReceiveSide();
    TRTC now{};
    emit message(
        tr("serial interface reopened (lost %1, open again %2)").arg(m_lostAt, m_util.Jetzt(now).trimmed()));
    // The recording shows the gap in its own date format. What the tracker printed meanwhile
    // (held by a gateway) arrives now and carries the time it is read, not the time it was printed.
    emit noteForRecording(
        QStringLiteral("serial interface reopened (lost %1, open again %2); text the tracker "
                       "printed meanwhile carries the time it was read")
            .arg(recordingStamp(m_lostRtc), recordingStamp(now)));
    setLinkState(LinkState::Open);
}

void TCIF::setLinkState(LinkState state) {
    m_state = state;
    emit linkStateChanged(state);
}

void TCIF::reportOpenFailure() {
    // The port as the operator named it.
    emit message(tr("reason: %1: %2").arg(settings.Port, PortError()) +
                 (m_nameError.isEmpty() ? m_port->openFailureHint() : QString()));
}

void TCIF::resetReceiveSide() {
    m_rx.Reset();
    m_line.cc = 0;
    m_line.lc = 0;
}

bool TCIF::ResetLink(const QString& portstr, const SerialSettings& stored) {
    if (m_opening) { // asked again while a port is being closed or opened (a network port waits)
        emit message(tr("error while opening serial interface"));
        emit message(tr("reason: another port is being opened"));
        return false;
    }
    // The old port is closed before the new one opens (OpenPort below takes the new name); a
    // gateway is given the moment it needs to let its device go, for the next port may be
    // another of its own.
    m_opening = true;
    const PortName before = PortName::parse(m_portName);
    const bool wasOpen = m_port->isOpen();
    m_port->closeAndWait();
    m_opening = false;
    resetReceiveSide();
    const PortName next = PortName::parse(portstr);
    m_afterSameHost = wasOpen && before.isNetwork() && next.isNetwork() && before.host == next.host;

    // The stored set is the one the port opens with, so the line below shows what is in force
    // (a missing or unknown text as its starting value).
    settings = stored;
    settings.Port = portstr;

    if (OpenPort(portstr)) {
        const QString shownPort = stored.Port.isEmpty() ? portstr : stored.Port;
        // A raw TCP stream carries no line settings: the gateway keeps its own.
        emit message(PortName::parse(portstr).kind == PortName::RawTcp
                         ? QStringLiteral("Serial: com:%1 raw TCP, line settings at the gateway").arg(portstr)
                         : QStringLiteral("Serial: ") + settings.Described(shownPort));
        return true;
    }
    emit message(tr("error while opening serial interface"));
    reportOpenFailure();
    return false;
}

void TCIF::FormClose() {
    m_reconnect.stop();
    m_port->close();
    setLinkState(LinkState::NotOpen);
}

void TCIF::takeIdentity() {
    if (!m_identityDue) return;
    m_identityDue = false;
    m_identity = m_port->identity();
}

void TCIF::onLost(const QString& reason) {
    takeIdentity();
    // What the controller sent last is not lost with the port: an unfinished line is a line.
    QString unfinished;
    if (TakeUnfinishedLine(m_line, unfinished)) emit lineReceived(unfinished);
    resetReceiveSide();
    m_sending = false;
    emit message(tr("serial interface lost (%1) - port closed").arg(reason));
    m_lostReason = reason;
    m_lostAt = m_util.Jetzt(m_lostRtc).trimmed();
    if (m_autoReconnect) m_reconnect.start();
    setLinkState(LinkState::Lost);
    emit portLost(reason);
}

bool TCIF::SendData(const TPack& Pack) {
    uint8_t frame[MaxFrameSize(Maxbc + 1)];
    const size_t n = EncodeFrame(Pack.user, std::min<size_t>(Pack.bc, Maxbc + 1), frame);
    m_util.ShowRaw(Extensive, QStringLiteral(" Send raw:"), static_cast<uint16_t>(n), frame);
    if (!m_port->isOpen()) throw EPortNotOpen();
    m_sentBytes = qint64(n);
    const bool taken = m_port->write(reinterpret_cast<const char*>(frame), static_cast<qint64>(n));
    m_sending = taken && m_port->bytesToWrite() > 0;
    return taken;
}

void TCIF::ReceiveWaiting() {
    iComRxChar();
    m_port->pollInput();
    iComRxChar();
}

void TCIF::setReadThreshold(int bytes) {
    m_port->setReadThreshold(bytes);
}

void TCIF::WriteRaw(const QByteArray& bytes) {
    if (!m_port->isOpen()) throw EPortNotOpen();
    m_port->write(bytes.constData(), bytes.size());
}

void TCIF::iComRxChar() {
    uint8_t buf[128];
    while (m_port->isOpen()) {
        const qint64 n = m_port->read(reinterpret_cast<char*>(buf), sizeof buf);
        if (n <= 0) break;
        m_received += n;
        Receive(buf, static_cast<size_t>(n));
        if (n < qint64(sizeof buf)) break; // that was all: no read that finds nothing
    }
}

void TCIF::Receive(const uint8_t* data, size_t n) {
    m_rx.Feed(data, n);
}

void TCIF::SaveCh(char16_t c) {
    QString line;
    if (AssembleLine(m_line, c, line)) emit lineReceived(line);
}

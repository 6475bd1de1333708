#include "link/TcpPort.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstring>

TcpPort::TcpPort(QObject* parent, HostLookup lookup) : Port(parent), m_lookup(std::move(lookup)) {
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); // a call is one small write
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
        if (m_open) emit readyRead();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpPort::onDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A connection that breaks while open (the gateway restarted, its cable pulled).
        if (m_open && e != QAbstractSocket::SocketTimeoutError) onDisconnected();
    });
}

TcpPort::~TcpPort() {
    m_open = false;
    m_socket.abort();
}

bool TcpPort::open(const PortName& name, const SerialSettings& settings) {
    close();
    m_settings = settings;
    m_error.clear();
    // Connecting lets events run: the window stays alive while a far host takes its time.
    QEventLoop wait;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    const auto stop = [&wait] { wait.quit(); };
    connect(&m_socket, &QTcpSocket::connected, &wait, stop);
    connect(&m_socket, &QTcpSocket::errorOccurred, &wait, stop);
    connect(&giveUp, &QTimer::timeout, &wait, stop);
    QString host = name.host;
    if (m_lookup && QHostAddress(host).isNull()) {
        const QList<QHostAddress> found = m_lookup(host);
        if (found.isEmpty()) {
            m_error = QStringLiteral("host not found");
            return false;
        }
        host = found.constFirst().toString();
    }
    m_socket.connectToHost(host, name.port);
    giveUp.start(ConnectTimeoutMs);
    if (m_socket.state() != QAbstractSocket::ConnectedState && m_socket.error() == QAbstractSocket::UnknownSocketError)
        wait.exec();
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        switch (m_socket.error()) {
        case QAbstractSocket::ConnectionRefusedError: m_error = QStringLiteral("connection refused"); break;
        case QAbstractSocket::HostNotFoundError: m_error = QStringLiteral("host not found"); break;
        case QAbstractSocket::UnknownSocketError:
            m_error = QStringLiteral("no answer within %1 s").arg(ConnectTimeoutMs / 1000);
            break;
        default: m_error = m_socket.errorString(); break;
        }
        m_socket.abort();
        return false;
    }
    connected();
    // The port counts as open once it has stood for a moment (a gateway whose device is missing
    // says so and closes at once) and the kind of port has agreed on its terms. What arrives
    // meanwhile is kept for reading.
    QElapsedTimer standing;
    standing.start();
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, &wait, stop);
    connect(&m_socket, &QTcpSocket::readyRead, &wait, stop);
    connect(&m_socket, &QTcpSocket::disconnected, &wait, stop);
    tick.start();
    while ((!ready() || !standing.hasExpired(StandMs)) && m_socket.state() == QAbstractSocket::ConnectedState) {
        wait.exec();
        takeIncoming();
    }
    takeIncoming();
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // The gateway's own words, where it gave any ("Device open failure: ...").
        const QString said = QString::fromLatin1(m_data.left(120)).section(u'\n', 0, 0).trimmed();
        m_error = QStringLiteral("connection closed by the gateway") + (said.isEmpty() ? QString() : ": " + said);
        m_data.clear();
        m_socket.abort();
        return false;
    }
    m_open = true;
    m_resetWatch.watch(m_socket.socketDescriptor());
    if (!m_data.isEmpty()) QMetaObject::invokeMethod(this, &Port::readyRead, Qt::QueuedConnection);
    return true;
}

void TcpPort::close() {
    m_resetWatch.release();
    m_open = false;
    m_data.clear();
    m_socket.abort();
}

void TcpPort::send(const QByteArray& bytes) {
    if (!bytes.isEmpty()) m_socket.write(bytes);
}

bool TcpPort::write(const char* data, qint64 n) {
    if (!m_open) return false;
    const QByteArray wire = onWire(data, n);
    if (m_socket.write(wire) != wire.size()) return false;
    m_socket.flush();
    return m_open;
}

void TcpPort::takeIncoming() {
    if (m_socket.bytesAvailable() > 0) received(m_socket.readAll(), m_data);
}

qint64 TcpPort::read(char* data, qint64 n) {
    if (!m_open) return -1;
    takeIncoming();
    const qint64 k = std::min<qint64>(n, m_data.size());
    std::memcpy(data, m_data.constData(), size_t(k));
    m_data.remove(0, k);
    return k;
}

void TcpPort::pollInput() {
    if (m_open && m_socket.waitForReadyRead(0)) takeIncoming();
}

void TcpPort::onDisconnected() {
    if (!m_open) return;
    takeIncoming();
    if (!m_data.isEmpty()) emit readyRead(); // what arrived before the loss is read first
    m_open = false;
    const QString reason =
        m_socket.error() == QAbstractSocket::RemoteHostClosedError ||
                m_socket.error() == QAbstractSocket::UnknownSocketError
            ? (m_resetWatch.wasReset() ? QStringLiteral("connection reset by the gateway")
                                       : QStringLiteral("connection closed by the gateway"))
            : m_socket.errorString();
    m_resetWatch.release();
    m_socket.abort();
    emit lost(reason);
}

void Rfc2217Port::connected() {
    m_telnet = Telnet::Receiver();
    m_connected.start();
    send(Telnet::Greeting());
}

bool Rfc2217Port::ready() const { return m_telnet.binary() || m_connected.hasExpired(SettleMs); }

void Rfc2217Port::received(const QByteArray& bytes, QByteArray& data) {
    QByteArray reply;
    m_telnet.feed(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), data, reply);
    send(reply);
    // The line settings go once the server has agreed to COM-Port-Control; a server that never
    // agrees (or never answers the requests) keeps its own, which is no error.
    if (m_telnet.takeComPortAgreed()) send(Telnet::ComPortSettings(m_settings));
}

QByteArray Rfc2217Port::onWire(const char* data, qint64 n) { return Telnet::Escape(data, n); }

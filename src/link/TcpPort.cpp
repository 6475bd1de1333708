#include "link/TcpPort.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/socket.h>
#endif
#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {
// A gateway that closed at once may still hold its device for the client before (a switch
// from its raw to its RFC 2217 port): it is asked once more after this pause.
constexpr int RetryAfterMs = 100;
} // namespace

TcpPort::TcpPort(QObject* parent, HostLookup lookup) : Port(parent), m_lookup(std::move(lookup)) {
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
        acknowledgeNow();
        if (m_open) emit readyRead();
    });
    connect(&m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_open) emit bytesWritten();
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
    m_abortOpen.clear();
    if (connectOnce(name)) return true;
    // Turned away at once, perhaps while the gateway lets its device go: once more.
    if (!m_error.startsWith(QLatin1String("connection closed by the gateway")) || !m_abortOpen.isEmpty())
        return false;
    QElapsedTimer paused;
    paused.start();
    while (!paused.hasExpired(RetryAfterMs))
        if (!waitForSocket(RetryAfterMs - paused.elapsed())) {
            m_error = m_abortOpen;
            return false;
        }
    return connectOnce(name);
}

bool TcpPort::connectOnce(const PortName& name) {
    ++m_connection;
    m_error.clear();
    m_refusal.clear();
    m_data.clear();
    // Connecting lets events run: the window stays alive while a far host takes its time.
    QElapsedTimer took;
    took.start();
    std::optional<QAbstractSocket::SocketError> failure; // of this attempt
    QObject attempt;
    connect(&m_socket, &QTcpSocket::errorOccurred, &attempt, [&failure](QAbstractSocket::SocketError e) {
        if (!failure) failure = e;
    });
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
    while (m_socket.state() != QAbstractSocket::ConnectedState && !failure &&
           !took.hasExpired(ConnectTimeoutMs))
        if (!waitForSocket(ConnectTimeoutMs - took.elapsed())) break;
    if (!m_abortOpen.isEmpty()) {
        m_error = m_abortOpen;
        m_socket.abort();
        return false;
    }
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        switch (failure.value_or(QAbstractSocket::UnknownSocketError)) {
        case QAbstractSocket::ConnectionRefusedError:
            m_error = QStringLiteral("connection refused");
            break;
        case QAbstractSocket::HostNotFoundError:
            m_error = QStringLiteral("host not found");
            break;
        case QAbstractSocket::UnknownSocketError:
            m_error = QStringLiteral("no answer within %1 s").arg(ConnectTimeoutMs / 1000);
            break;
        default: m_error = m_socket.errorString(); break;
        }
        m_socket.abort();
        return false;
    }
    // A call is one small write: it goes at once. (Set on the connected socket: before, there
    // is no socket to set it on.)
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const qint64 standMs =
        m_afterSameHost ? MaxStandMs : std::clamp<qint64>(2 * took.elapsed(), MinStandMs, MaxStandMs);
    connected();
    // The connection stands once it has lasted about a round trip and the kind of port has
    // agreed on its terms (or given up waiting for that). What arrives meanwhile is kept.
    QElapsedTimer since;
    since.start();
    for (;;) {
        takeIncoming();
        if (m_socket.state() != QAbstractSocket::ConnectedState || !m_refusal.isEmpty()) break;
        const bool stood = since.hasExpired(standMs);
        if (stood && (ready() || since.hasExpired(SettleMs))) break;
        if (!waitForSocket((stood ? SettleMs : standMs) - since.elapsed())) break;
    }
    if (!m_abortOpen.isEmpty()) {
        m_error = m_abortOpen;
    } else if (!m_refusal.isEmpty()) {
        m_error = m_refusal;
    } else if (m_socket.state() != QAbstractSocket::ConnectedState) {
        const QString said = gatewayWords();
        m_error =
            QStringLiteral("connection closed by the gateway") + (said.isEmpty() ? QString() : ": " + said);
    } else {
        m_open = true;
        m_resetWatch.watch(m_socket.socketDescriptor());
        if (!m_data.isEmpty()) QMetaObject::invokeMethod(this, &Port::readyRead, Qt::QueuedConnection);
        return true;
    }
    m_data.clear();
    m_socket.abort();
    return false;
}

bool TcpPort::waitForSocket(qint64 ms) {
    if (!m_abortOpen.isEmpty()) return false;
    QEventLoop wait;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    const auto stop = [&wait] { wait.quit(); };
    connect(&m_socket, &QTcpSocket::connected, &wait, stop);
    connect(&m_socket, &QTcpSocket::errorOccurred, &wait, stop);
    connect(&m_socket, &QTcpSocket::readyRead, &wait, stop);
    connect(&m_socket, &QTcpSocket::disconnected, &wait, stop);
    connect(&wake, &QTimer::timeout, &wait, stop);
    wake.start(int(std::clamp<qint64>(ms, 0, ConnectTimeoutMs)));
    m_wait = &wait;
    // -1: the thread's event loops are ending (the program quits); waiting on would spin.
    if (wait.exec() < 0 && m_abortOpen.isEmpty()) m_abortOpen = QStringLiteral("the program is ending");
    m_wait = nullptr;
    return m_abortOpen.isEmpty();
}

void TcpPort::abortOpen(const QString& why) {
    if (!m_wait) return; // no open under way
    m_abortOpen = why;
    m_wait->quit();
}

QString TcpPort::gatewayWords() const {
    return QString::fromLatin1(m_data.left(120)).section(u'\n', 0, 0).trimmed();
}

void TcpPort::close() {
    ++m_connection;
    m_resetWatch.release();
    m_open = false;
    m_data.clear();
    m_socket.abort();
}

void TcpPort::closeAndWait() {
#ifdef Q_OS_UNIX
    if (m_open && m_socket.socketDescriptor() >= 0) {
        m_open = false; // what comes now is neither data nor a loss
        // Our end says it is done; the gateway closes its side once it has taken that in, and
        // lets its device go with it.
        ::shutdown(int(m_socket.socketDescriptor()), SHUT_WR);
        QElapsedTimer waited;
        waited.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && !waited.hasExpired(ReleaseWaitMs)) {
            m_socket.readAll();
            if (!waitForSocket(ReleaseWaitMs - waited.elapsed())) break;
        }
    }
#endif
    close();
}

void TcpPort::send(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    m_socket.write(bytes);
    checkUnsent();
}

bool TcpPort::checkUnsent() {
    if (m_socket.bytesToWrite() <= MaxUnsentBytes) return true;
    refuse(QStringLiteral("the gateway does not take what is sent (%1 KiB waiting)")
               .arg(m_socket.bytesToWrite() / 1024));
    return false;
}

bool TcpPort::write(const char* data, qint64 n) {
    if (!m_open) return false;
    const bool taken = translates() ? m_socket.write(onWire(data, n)) >= n : m_socket.write(data, n) == n;
    if (!taken || !checkUnsent()) return false;
    m_socket.flush();
    return m_open;
}

void TcpPort::refuse(const QString& reason) {
    if (!m_refusal.isEmpty()) return;
    m_refusal = reason;
    // Not from inside a read: the data before the fault is read first, then the port is lost.
    if (m_open)
        QMetaObject::invokeMethod(
            this,
            [this, connection = m_connection] {
                if (connection == m_connection) endConnection(m_refusal);
            },
            Qt::QueuedConnection);
}

void TcpPort::takeIncoming() {
    if (m_refusal.isEmpty() && m_socket.bytesAvailable() > 0) received(m_socket.readAll(), m_data);
}

void TcpPort::acknowledgeNow() {
#if defined(Q_OS_LINUX) && defined(TCP_QUICKACK)
    const int on = 1;
    if (m_socket.socketDescriptor() >= 0)
        ::setsockopt(int(m_socket.socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
}

qint64 TcpPort::read(char* data, qint64 n) {
    if (!m_open) return -1;
    if (!translates() && m_data.isEmpty()) return std::max<qint64>(m_socket.read(data, n), 0);
    takeIncoming();
    const qint64 k = std::min<qint64>(n, m_data.size());
    std::memcpy(data, m_data.constData(), size_t(k));
    m_data.remove(0, k);
    return k;
}

bool TcpPort::inputWaits() const {
#ifdef Q_OS_UNIX
    pollfd p{int(m_socket.socketDescriptor()), POLLIN, 0};
    return p.fd >= 0 && ::poll(&p, 1, 0) > 0; // a close or an error is for the socket to read too
#else
    return true;
#endif
}

void TcpPort::pollInput() {
    // The socket is asked only when the system holds something: its look with nothing waiting
    // costs an error text.
    if (m_open && inputWaits() && m_socket.waitForReadyRead(0)) takeIncoming();
}

void TcpPort::onDisconnected() {
    if (!m_open) return;
    takeIncoming();
    const QString reason =
        m_socket.error() == QAbstractSocket::RemoteHostClosedError ||
                m_socket.error() == QAbstractSocket::UnknownSocketError
            ? (m_resetWatch.wasReset() ? QStringLiteral("connection reset by the gateway")
                                       : QStringLiteral("connection closed by the gateway"))
            : m_socket.errorString();
    endConnection(reason);
}

void TcpPort::endConnection(const QString& reason) {
    if (!m_open) return;
    if (!m_data.isEmpty()) emit readyRead(); // what arrived before the end is read first
    m_open = false;
    m_resetWatch.release();
    m_socket.abort();
    emit lost(reason);
}

void Rfc2217Port::connected() {
    m_telnet = Telnet::Receiver();
    send(Telnet::Greeting());
}

bool Rfc2217Port::ready() const {
    return m_telnet.binary();
}

void Rfc2217Port::received(const QByteArray& bytes, QByteArray& data) {
    QByteArray reply;
    m_telnet.feed(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), data, reply);
    send(reply);
    if (!m_telnet.fault().isEmpty()) {
        refuse(m_telnet.fault());
        return;
    }
    // The line settings go once the server has agreed to COM-Port-Control; a server that never
    // agrees (or never answers the requests) keeps its own, which is no error.
    if (m_telnet.takeComPortAgreed()) send(Telnet::ComPortSettings(m_settings));
}

QByteArray Rfc2217Port::onWire(const char* data, qint64 n) {
    return Telnet::Escape(data, n, m_telnet.sendsBinary());
}

#include "link/TcpPort.h"

#include "common/AT91def.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopedValueRollback>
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
// What arrived is read from the system in pieces of this size, a reply in one: the socket,
// opened unbuffered, keeps no buffer of its own (with a thousand connections open, those
// buffers were most of the park monitor's memory).
constexpr qint64 ReadPiece = 512;
} // namespace

TcpPort::TcpPort(QObject* parent, HostLookup lookup) : Port(parent), m_lookup(std::move(lookup)) {
    // Unbuffered, the socket reads nothing itself: it tells that the system holds something
    // (data, or the connection's end), once until the next read. Its readyRead is not told
    // while a handler of it runs (a message box up from within a line's handling); this is.
    connect(&m_socket, &QTcpSocket::channelReadyRead, this, [this] {
        if (m_open) onReadable();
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
    m_socket.connectToHost(host, name.port, QIODevice::ReadWrite | QIODevice::Unbuffered);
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
        default:
            m_error = m_socket.errorString();
            break;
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
        acknowledgeNow();
        if (!stands() || !m_refusal.isEmpty()) break;
        const bool stood = since.hasExpired(standMs);
        if (stood && (ready() || since.hasExpired(SettleMs))) break;
        if (!waitForSocket((stood ? SettleMs : standMs) - since.elapsed())) break;
    }
    if (!m_abortOpen.isEmpty()) {
        m_error = m_abortOpen;
    } else if (!m_refusal.isEmpty()) {
        m_error = m_refusal;
    } else if (!stands()) {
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
    connect(&m_socket, &QTcpSocket::channelReadyRead, &wait, stop);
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
        char discard[ReadPiece];
        while (stands() && !waited.hasExpired(ReleaseWaitMs)) {
            // Read to the end (the socket learns of the gateway's close only from a read).
            while (m_socket.read(discard, ReadPiece) > 0) {
            }
            if (!waitForSocket(ReleaseWaitMs - waited.elapsed())) break;
        }
    }
#endif
    close();
}

bool TcpPort::stands() const {
    return m_socket.state() == QAbstractSocket::ConnectedState && m_socket.isValid();
}

void TcpPort::send(const QByteArray& bytes) {
    if (bytes.isEmpty() || !stands()) return; // the end is for the reading to find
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
    const bool taken =
        stands() && (translates() ? m_socket.write(onWire(data, n)) >= n : m_socket.write(data, n) == n);
    if (!stands()) {
        onDisconnected(); // the far end has gone: what it sent before is read first
        return false;
    }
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

bool TcpPort::takeIncoming() {
    char piece[ReadPiece];
    while (m_refusal.isEmpty()) {
        if (!stands()) return false;
        // Less than 0: the end (its reason is the socket's error, and the socket has let go of
        // its descriptor); 0: nothing waits.
        const qint64 n = m_socket.read(piece, ReadPiece);
        if (n < 0) return false;
        if (n > 0) {
            m_taken += n;
            received(piece, n, m_data);
        }
        if (n < ReadPiece) break; // that was all: no read that finds nothing
    }
    return true;
}

void TcpPort::onReadable() {
    const bool standing = takeIncoming();
    // Part of a frame or text is acknowledged at once, so that a gateway's Nagle does not hold
    // back the rest. After a frame's end byte the reply is whole: the next call carries the
    // acknowledgement, else the system's delayed one comes (an acknowledgement of its own is a
    // packet each time, a good share of a park monitor's work).
    if (m_data.isEmpty() || uint8_t(m_data.back()) != etx) acknowledgeNow();
    if (!standing) {
        onDisconnected(); // what arrived before the end is read first
        return;
    }
    // Within a report (its handler waits in an event loop) what arrives is kept, and told once
    // that report has returned: the reader is not entered twice.
    if (m_data.isEmpty() || m_reporting) return;
    const QScopedValueRollback reporting(m_reporting, true);
    qint64 before = -1;
    while (m_open && m_data.size() > 0 && m_taken != before) {
        before = m_taken;
        emit readyRead();
    }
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
    // What the system holds comes in with readyRead (or pollInput), the connection's end with it.
    const qint64 k = std::min<qint64>(n, m_data.size());
    if (k <= 0) return 0;
    std::memcpy(data, m_data.constData(), size_t(k));
    if (k == m_data.size())
        m_data.clear(); // lets go of its memory: most connections wait with nothing to read
    else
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

void TcpPort::setReadThreshold(int bytes) {
#if defined(Q_OS_UNIX) && defined(SO_RCVLOWAT)
    // The system's own low-water mark: below it the socket is not readable (for the socket's
    // notifier nor for pollInput), while a close or a reset still is.
    const int lowWater = std::max(1, bytes);
    if (m_open && m_socket.socketDescriptor() >= 0)
        ::setsockopt(int(m_socket.socketDescriptor()), SOL_SOCKET, SO_RCVLOWAT, &lowWater, sizeof lowWater);
#else
    Q_UNUSED(bytes);
#endif
}

void TcpPort::pollInput() {
    // Read only when the system holds something: a read that finds nothing is a wasted call.
    if (m_open && inputWaits()) onReadable();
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

void Rfc2217Port::received(const char* bytes, qint64 n, QByteArray& data) {
    QByteArray reply;
    m_telnet.feed(reinterpret_cast<const uint8_t*>(bytes), size_t(n), data, reply);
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

/*
 * Accepts TCP clients for the simulated tracker and lends each connected descriptor to the
 * TrackerServer. The listener keeps the descriptor and closes it when a newer client arrives, when
 * the server reports the line closed, or on destruction.
 */
#include "TrackerListener.h"

#include "TrackerServer.h"

#include <QRegularExpression>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

TrackerListener::TrackerListener(TrackerServer& server, QObject* parent) : QTcpServer(parent), m_server(server) {
    // When the server reports its line closed, the listener detaches the descriptor from the
    // server and closes it.
    connect(&m_server, &TrackerServer::lineClosed, this, &TrackerListener::dropClient);
}

TrackerListener::~TrackerListener() { dropClient(); }

bool TrackerListener::parseAddress(const QString& text, QHostAddress& host, quint16& port, QString& error) {
    // Group 1 is a bracketed address and group 2 an unbracketed one without colons. The port takes
    // one to five digits, so 99999 matches here and is refused below.
    static const QRegularExpression form(QStringLiteral(R"(^(?:\[([^\[\]]+)\]|([^:\[\]]+)):(\d{1,5})$)"));
    const QRegularExpressionMatch m = form.match(text);
    const QString ip = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    const bool bracketed = !m.captured(1).isEmpty();
    QHostAddress address;
    if (!m.hasMatch() || !address.setAddress(ip) ||
        (address.protocol() == QAbstractSocket::IPv6Protocol) != bracketed) {
        error = QStringLiteral("\"%1\" is not ADDRESS:PORT with an IPv4 address (127.0.0.1:5000) or an IPv6 "
                               "address in brackets ([::1]:5000)")
                    .arg(text);
        return false;
    }
    const uint number = m.captured(3).toUInt();
    if (number > 65535) {
        error = QStringLiteral("port %1 is beyond 65535").arg(number);
        return false;
    }
    host = address;
    port = quint16(number);
    return true;
}

QString TrackerListener::url() const {
    const QHostAddress host = serverAddress();
    const QString h = host.protocol() == QAbstractSocket::IPv6Protocol ? '[' + host.toString() + ']' : host.toString();
    return QStringLiteral("socket://%1:%2").arg(h).arg(serverPort());
}

void TrackerListener::incomingConnection(qintptr descriptor) {
    // The descriptor is made non-blocking before the server reads and writes it directly.
    const int fd = int(descriptor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // A reply goes out at once, as on a serial line, not held back to fill a segment.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    dropClient(); // the new client takes the line over: the old one sees its connection end
    m_client = fd;
    ++m_accepted;
    // The server only uses the descriptor; closing it stays with dropClient.
    m_server.setFd(fd);
}

void TrackerListener::dropClient() {
    if (m_client < 0) return;
    // The server lets go of the descriptor before it is closed, so the server never holds a number
    // that close has freed for reuse.
    m_server.setFd(-1);
    ::close(m_client);
    m_client = -1;
}

#pragma once
// A TCP port on 127.0.0.1 that never answers a connection attempt, as a host that is
// down: it listens, but its queue of connections is full (one connection of its own,
// never taken), so the system drops every further attempt. Everything ends with it.

#include <QFile>
#include <QString>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class Blackhole {
public:
    Blackhole() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        m_port = ntohs(at.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) m_port = 0;
    }
    ~Blackhole() {
        for (int fd : {m_filler, m_listener})
            if (fd >= 0) ::close(fd);
    }
    Blackhole(const Blackhole&) = delete;
    Blackhole& operator=(const Blackhole&) = delete;

    quint16 port() const { return m_port; } // 0: it could not be made
    QString url() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_port); }

    // Connection attempts to it that wait now (SYN sent, no answer), as the system lists them.
    int attemptsWaiting() const {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly)) return 0;
        const QByteArray to =
            QStringLiteral("0100007F:%1").arg(m_port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
        int n = 0;
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() > 3 && f[2] == to && f[3] == "02") ++n; // SYN_SENT
        }
        return n;
    }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

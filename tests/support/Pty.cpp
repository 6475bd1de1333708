/*
 * Opens a pseudo-terminal pair, puts the device end in raw mode so bytes pass unchanged, and keeps
 * the controlling end non-blocking. Writes therefore retry through poll, and reads take only what
 * is waiting. Each end is closed once, by closeMaster, closeSlave or the destructor, and baudRate
 * reads back the speed the program set.
 */
#include "Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

Pty::Pty() {
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    termios t{};
    ::tcgetattr(m_slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Programs a test starts (a gateway, say) must not hold the line open after the test closes it.
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_path = QString::fromLocal8Bit(name);
}

Pty::~Pty() {
    closeMaster();
    closeSlave();
}

void Pty::write(const QByteArray& bytes) const {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else {
            // On the non-blocking end, a full buffer makes write fail with EAGAIN; poll waits up
            // to 100 ms for room before the next try.
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
}

QByteArray Pty::readAvailable(int timeoutMs) const {
    QByteArray out;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        // Once the end is drained, read fails with EAGAIN instead of blocking, which ends the
        // loop.
        if (n <= 0) break;
        out.append(buf, n);
    }
    return out;
}

void Pty::closeMaster() {
    if (m_master >= 0) ::close(m_master);
    // After the close the descriptor is -1, so a second call (the destructor after a hang-up)
    // closes nothing.
    m_master = -1;
}

void Pty::closeSlave() {
    if (m_slave >= 0) ::close(m_slave);
    m_slave = -1;
}

int Pty::baudRate() const {
    termios t{};
    if (::tcgetattr(m_master, &t) != 0) return 0;
    switch (cfgetospeed(&t)) {
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    // Any speed not listed answers 0, like a failed tcgetattr.
    default: return 0;
    }
}

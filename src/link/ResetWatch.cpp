#include "link/ResetWatch.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

void ResetWatch::watch(qintptr socket) {
    release();
    if (socket >= 0) m_fd = ::fcntl(int(socket), F_DUPFD_CLOEXEC, 0);
}

bool ResetWatch::wasReset() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (m_fd < 0 || ::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    // An orderly close leaves the socket waiting for ours (CLOSE_WAIT); a reset closes it at once.
    return info.tcpi_state == TCP_CLOSE;
}

void ResetWatch::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}
#else
void ResetWatch::watch(qintptr) {}
bool ResetWatch::wasReset() const {
    return false;
}
void ResetWatch::release() {}
#endif

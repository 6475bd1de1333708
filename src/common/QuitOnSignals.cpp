/*
 * Signals reach the event loop through one self-pipe that all instances share: the handler writes
 * each signal's number as one byte, and every instance watches the pipe's read end with a socket
 * notifier, reading the bytes on the main thread and running its action or quitting the
 * application. The pipe is made once and stays open. Only the first instance installs the handlers
 * for the three signals, keeping the ones before. When the last instance goes, those earlier
 * handlers come back.
 */
#include "common/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
int g_instances = 0;
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
void (*g_before[3])(int) = {};

// Runs inside the signal handler, so it only writes one byte and does nothing else; a failed write
// is dropped, because nothing more can be done there.
void onSignal(int signo) {
    const char c = char(signo);
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
}
} // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> action, QObject* parent) : QObject(parent) {
    if (action) m_onSignal = [action = std::move(action)](int) { action(); };
    install();
}

QuitOnSignals::QuitOnSignals(std::function<void(int)> action, QObject* parent)
    : QObject(parent), m_onSignal(std::move(action)) {
    install();
}

void QuitOnSignals::install() {
    if (g_pipe[0] < 0) {
        if (::pipe(g_pipe) != 0) return;
        // Every living instance hears the pipe; whichever reads first takes the bytes, the
        // others must not block on an empty pipe.
        for (int fd : g_pipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char drained[16];
        ssize_t n = 0;
        // Reads until the pipe is empty; the pipe is non-blocking, so the loop ends at the first
        // failed read instead of waiting.
        while ((n = ::read(g_pipe[0], drained, sizeof drained)) > 0)
            for (ssize_t i = 0; i < n; ++i) { // each byte is one signal, its number
                if (m_onSignal)
                    m_onSignal(drained[i]);
                else
                    QCoreApplication::quit();
            }
    });
    m_installed = true;
    // g_before is filled only for the first instance, so later instances never overwrite the
    // handlers that are kept for restoring.
    if (g_instances++ == 0)
        for (int i = 0; i < 3; ++i) g_before[i] = std::signal(Signals[i], onSignal);
}

QuitOnSignals::~QuitOnSignals() {
    // An instance whose pipe could not be made never counted itself, so m_installed keeps it from
    // counting down.
    if (m_installed && --g_instances == 0)
        for (int i = 0; i < 3; ++i)
            if (g_before[i] != SIG_ERR) std::signal(Signals[i], g_before[i]);
}
#else
QuitOnSignals::QuitOnSignals(std::function<void()> action, QObject* parent) : QObject(parent) {
    if (action) m_onSignal = [action = std::move(action)](int) { action(); };
}
QuitOnSignals::QuitOnSignals(std::function<void(int)> action, QObject* parent)
    : QObject(parent), m_onSignal(std::move(action)) {}
QuitOnSignals::~QuitOnSignals() = default;
#endif

/*
 * Runs Qt's event loop for one thread on Linux's epoll, with an eventfd to wake a blocked wait.
 * Each call to processEvents sends posted events first. It then waits on epoll, for no longer than
 * the time until the earliest timer that is not firing. After that it activates the
 * QSocketNotifiers whose descriptors are ready, and then sends timer events to the timers that are
 * due. Notifiers are grouped by descriptor, and each change recomputes that descriptor's epoll
 * mask. Timers sit in a flat list that is scanned in full each time. A timer's firing flag stops a
 * nested loop, started by its own handler, from sending it again.
 */
#include "park/poller/EpollEventDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// CLOCK_MONOTONIC, so changes to the wall clock do not move timer deadlines.
qint64 steadyNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// At most 64 descriptors are taken per wait. The set is level-triggered, so the rest are reported
// in the next round.
constexpr int ReadyAtOnce = 64;
} // namespace

// The slots Read, Write and Exception map to EPOLLIN, EPOLLOUT and EPOLLPRI. For example, a read
// and a write notifier give EPOLLIN|EPOLLOUT, and none gives 0, which removes the watch.
uint32_t EpollEventDispatcher::Watch::events() const {
    return (notifier[QSocketNotifier::Read] ? uint32_t(EPOLLIN) : 0u) |
           (notifier[QSocketNotifier::Write] ? uint32_t(EPOLLOUT) : 0u) |
           (notifier[QSocketNotifier::Exception] ? uint32_t(EPOLLPRI) : 0u);
}

EpollEventDispatcher::EpollEventDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent), m_ready(ReadyAtOnce) {
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_epoll >= 0 && m_wake >= 0) {
        epoll_event e{};
        e.events = EPOLLIN;
        // Tagging the eventfd by its descriptor lets activateSockets tell a wake-up apart from a
        // socket.
        e.data.fd = m_wake;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &e);
    }
}

EpollEventDispatcher::~EpollEventDispatcher() {
    if (m_wake >= 0) ::close(m_wake);
    if (m_epoll >= 0) ::close(m_epoll);
}

void EpollEventDispatcher::wakeUp() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one); // full: it is awake anyway
}

void EpollEventDispatcher::interrupt() {
    m_interrupted = true;
    wakeUp();
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
    // An interrupt() during the posted events below sets the flag again, so this round neither
    // blocks nor fires timers.
    m_interrupted = false;
    emit awake();
    QCoreApplication::sendPostedEvents();
    const bool mayWait = flags.testFlag(QEventLoop::WaitForMoreEvents) && !m_interrupted;
    int timeout = 0;
    if (mayWait) {
        // With no timers the result is -1, so the loop waits until a socket becomes ready or
        // wakeUp is called.
        timeout = nextTimeoutMs(steadyNs());
        emit aboutToBlock();
    }
    // With a timeout of 0 this only polls, as a call without WaitForMoreEvents requires.
    int ready = ::epoll_wait(m_epoll, m_ready.data(), int(m_ready.size()), timeout);
    if (ready < 0 && errno != EINTR) qWarning("epoll_wait: %s", strerror(errno));
    if (mayWait) emit awake();
    bool handled = false;
    if (ready > 0 && !flags.testFlag(QEventLoop::ExcludeSocketNotifiers)) handled = activateSockets(ready);
    if (!m_interrupted && !flags.testFlag(QEventLoop::X11ExcludeTimers)) handled |= activateTimers();
    return handled;
}

bool EpollEventDispatcher::activateSockets(int ready) {
    // What is ready is copied first: a handler may run a nested loop that waits on m_ready.
    struct Due {
        int fd;
        uint32_t events;
    };
    std::vector<Due> due;
    due.reserve(size_t(ready));
    for (int i = 0; i < ready; ++i) {
        if (m_ready[size_t(i)].data.fd == m_wake) {
            // Reading the eventfd resets its counter to zero. Without this, every later wait would
            // return at once.
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
            continue;
        }
        due.push_back({m_ready[size_t(i)].data.fd, m_ready[size_t(i)].events});
    }
    bool handled = false;
    for (const Due& d : due) {
        // As Qt's loops do: an error or a hang-up is for the reader (and the writer) to find.
        const uint32_t wants[3] = {EPOLLIN | EPOLLHUP | EPOLLERR, EPOLLOUT | EPOLLHUP | EPOLLERR,
                                   EPOLLPRI | EPOLLERR};
        for (int type = 0; type < 3; ++type) {
            if (!(d.events & wants[type])) continue;
            // Looked up each time: the handler before may have let it go.
            const auto it = m_watches.constFind(d.fd);
            if (it == m_watches.cend() || !it->notifier[type]) continue;
            QEvent activation(QEvent::SockAct);
            QCoreApplication::sendEvent(it->notifier[type], &activation);
            handled = true;
        }
    }
    return handled;
}

bool EpollEventDispatcher::activateTimers() {
    const qint64 now = steadyNs();
    std::vector<std::pair<qint64, int>> due; // the earliest first
    for (const Timer& t : m_timers)
        if (!t.firing && t.dueNs <= now) due.emplace_back(t.dueNs, t.id);
    std::sort(due.begin(), due.end());
    for (const auto& [dueNs, id] : due) {
        Timer* t = findTimer(id);
        if (!t || t->firing || t->dueNs > now) continue; // killed, or sent by a nested loop meanwhile
        // The next time counts from this one; after a hold-up from now, without catching up.
        t->dueNs += t->intervalMs * 1'000'000;
        if (t->dueNs <= now) t->dueNs = now + t->intervalMs * 1'000'000;
        // While this is set, nextTimeoutMs and nested calls to activateTimers skip this timer.
        t->firing = true;
        QObject* object = t->object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        // Looked up again, because the handler may have killed the timer and removed it from the
        // list.
        if (Timer* still = findTimer(id)) still->firing = false;
    }
    // True when any timer was due, even if a nested loop sent it first.
    return !due.empty();
}

int EpollEventDispatcher::nextTimeoutMs(qint64 nowNs) const {
    qint64 next = -1;
    for (const Timer& t : m_timers)
        if (!t.firing && (next < 0 || t.dueNs < next)) next = t.dueNs;
    if (next < 0) return -1;
    const qint64 waitNs = std::max<qint64>(0, next - nowNs);
    // Rounded up so the loop does not wake early: a wait of 1.2 ms becomes 2 ms. The result is
    // capped at one day.
    return int(std::min<qint64>((waitNs + 999'999) / 1'000'000, 24 * 3600 * 1000));
}

EpollEventDispatcher::Timer* EpollEventDispatcher::findTimer(int id) {
    const auto it =
        std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.id == id; });
    return it == m_timers.end() ? nullptr : &*it;
}

void EpollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                         QObject* object) {
    // A negative interval counts as 0, so the timer is due on every round. The first time is one
    // interval after registration.
    m_timers.push_back({timerId, std::max<qint64>(0, interval), timerType, object,
                        steadyNs() + std::max<qint64>(0, interval) * 1'000'000, false});
}

bool EpollEventDispatcher::unregisterTimer(int timerId) {
    return std::erase_if(m_timers, [timerId](const Timer& t) { return t.id == timerId; }) > 0;
}

bool EpollEventDispatcher::unregisterTimers(QObject* object) {
    return std::erase_if(m_timers, [object](const Timer& t) { return t.object == object; }) > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollEventDispatcher::registeredTimers(QObject* object) const {
    QList<TimerInfo> out;
    for (const Timer& t : m_timers)
        if (t.object == object) out.append(TimerInfo(t.id, int(t.intervalMs), t.type));
    return out;
}

int EpollEventDispatcher::remainingTime(int timerId) {
    const Timer* t = findTimer(timerId);
    if (!t) return -1;
    // Rounded up like the wait; an overdue timer reports 0.
    return int(std::max<qint64>(0, (t->dueNs - steadyNs() + 999'999) / 1'000'000));
}

void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
    const int fd = int(notifier->socket());
    // Creates the descriptor's watch if there is none, and replaces any notifier of the same type.
    m_watches[fd].notifier[notifier->type()] = notifier;
    updateWatch(fd);
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
    const int fd = int(notifier->socket());
    const auto it = m_watches.find(fd);
    // A notifier that does not hold its slot leaves the watch untouched.
    if (it == m_watches.end() || it->notifier[notifier->type()] != notifier) return;
    it->notifier[notifier->type()] = nullptr;
    updateWatch(fd);
}

void EpollEventDispatcher::updateWatch(int fd) {
    const auto it = m_watches.find(fd);
    const uint32_t events = it == m_watches.end() ? 0 : it->events();
    if (events == 0) {
        if (it != m_watches.end()) m_watches.erase(it);
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr); // a closed descriptor has left the set already
        return;
    }
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    // MOD fails with ENOENT for a descriptor that is not yet in the set, so the same path both
    // adds watches and changes them.
    if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &e) != 0 && errno == ENOENT)
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e);
}

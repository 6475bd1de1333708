#pragma once
// The event loop of a park poller's thread on Linux: one epoll set for the
// thread's sockets, so that a wake-up costs the same however many lines the
// thread keeps (poll() looks at every one of them at every wake-up), and no
// GLib main context around it. Timers, socket notifiers, posted events and
// nested loops (the call engine waits in one) work as in Qt's own loops.

#include <QAbstractEventDispatcher>
#include <QHash>
#include <atomic>
#include <vector>

class EpollEventDispatcher final : public QAbstractEventDispatcher {
    Q_OBJECT
public:
    explicit EpollEventDispatcher(QObject* parent = nullptr);
    ~EpollEventDispatcher() override;

    // False when the system gave no epoll set or no wake-up descriptor: use Qt's own then.
    bool isValid() const { return m_epoll >= 0 && m_wake >= 0; }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    struct Timer {
        int id;
        qint64 intervalMs;
        Qt::TimerType type;
        QObject* object;
        qint64 dueNs; // steady clock
        bool firing;  // its event is being handled (a nested loop does not send it again)
    };
    // The notifiers of one descriptor: read, write, exception.
    struct Watch {
        QSocketNotifier* notifier[3] = {nullptr, nullptr, nullptr};
        uint32_t events() const;
    };
    void updateWatch(int fd);
    Timer* findTimer(int id);
    // The wait until the next timer is due, in whole milliseconds (rounded up); -1: none.
    int nextTimeoutMs(qint64 nowNs) const;
    bool activateSockets(int ready);
    bool activateTimers();

    int m_epoll = -1;
    int m_wake = -1; // an eventfd
    std::atomic<bool> m_interrupted{false};
    std::vector<Timer> m_timers;
    QHash<int, Watch> m_watches;
    std::vector<struct epoll_event> m_ready;
};

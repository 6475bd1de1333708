/*
 * Splits the park's trackers among threads with PollPlan::AssignThreads, gives each thread a
 * PollWorker whose first asks are staggered over the interval, and moves each worker onto its own
 * QThread. Workers report through callbacks that call post() on their own thread, appending to
 * m_deliveries under a mutex. m_deliveryTimer then drains that list on the owner's thread every
 * DeliveryBatchMs, updating m_states and m_rounds and emitting the signals. start() runs once
 * after construction, and stop() ends the workers, waits for their threads and takes the last
 * deliveries quietly.
 */
#include "park/poller/ParkPoller.h"

#include "park/poller/PollPlan.h"
#ifdef KORVA_EPOLL_LOOP
#include "park/poller/EpollEventDispatcher.h"
#endif

#include <QThread>
#include <algorithm>

ParkPoller::ParkPoller(const QList<InventoryEntry>& trackers, const PollSettings& settings, int threads,
                       int perGroup, QObject* parent)
    : QObject(parent), m_settings(settings) {
    // Indexed by tracker; AssignThreads places each tracker on one thread, and pause() and
    // resume() look up its worker here.
    m_workerOf.fill(-1, trackers.size());
    for (const InventoryEntry& e : trackers) {
        TrackerState s;
        s.name = e.name;
        s.group = e.group;
        s.port = e.port;
        s.error = QLatin1String(NotAskedYetError);
        m_states.append(s);
    }
    if (threads <= 0) threads = DefaultThreads(trackers.size());
    const QList<QList<int>> plan = PollPlan::AssignThreads(trackers, threads, perGroup);
    for (const QList<int>& share : plan) {
        // The threads' turns are spread over the interval; in its turn a thread asks its trackers
        // one right after the other, so that one timer wakes it for all of them.
        const qint64 firstDue =
            PollPlan::FirstDueMs(int(m_workers.size()), int(plan.size()), m_settings.intervalMs);
        QList<PollWorker::Assigned> assigned;
        Round round;
        for (int i : share) {
            assigned.append({i, trackers[i], firstDue});
            m_workerOf[i] = int(m_workers.size());
            if (!round.groups.contains(trackers[i].group)) round.groups << trackers[i].group;
        }
        round.trackers = int(share.size());
        m_rounds.append(round);
        // They run on the worker's thread; what they carry is taken here by m_deliveryTimer.
        const int thread = int(m_workers.size());
        // These capture this and run on the worker's thread, so they reach the poller only through
        // post() and its lock.
        const auto deliver = [this](int index, const TrackerState& state) { post({index, state}); };
        const auto released = [this](int index) { post({index, std::nullopt}); };
        // Index -1 marks a round measurement; thread selects the entry of m_rounds it updates.
        const auto measured = [this, thread](double seconds) { post({-1, std::nullopt, thread, seconds}); };
        m_workers.push_back(std::make_unique<PollWorker>(assigned, m_settings, deliver, released, measured));
        m_threads.push_back(std::make_unique<QThread>());
#ifdef KORVA_EPOLL_LOOP
        // A wake-up then costs the same however many lines the thread keeps.
        auto loop = std::make_unique<EpollEventDispatcher>();
        // setEventDispatcher takes ownership, hence release(); an invalid dispatcher is deleted at
        // the end of the scope and the thread keeps Qt's default one.
        if (loop->isValid()) m_threads.back()->setEventDispatcher(loop.release());
#endif
        // Moved before its thread starts; begin() later reaches it as a queued call and so runs in
        // that thread.
        m_workers.back()->moveToThread(m_threads.back().get());
    }
    m_deliveryTimer.setInterval(DeliveryBatchMs);
    connect(&m_deliveryTimer, &QTimer::timeout, this, [this] { takeDeliveries(true); });
}

int ParkPoller::DefaultThreads(qsizetype trackers) {
    // Example: 300 trackers give (300+15)/16 = 19 threads, 100 give 7 raised to 16, and 5000 give
    // 313 lowered to 256; AssignThreads further caps the count at the number of trackers.
    return int(std::clamp<qsizetype>((trackers + LinesPerThread - 1) / LinesPerThread, 16, MaxThreads));
}

ParkPoller::~ParkPoller() {
    stop();
}

void ParkPoller::start() {
    // One run per poller: once stopped it cannot start again.
    if (m_started || m_stopped) return;
    m_started = true;
    // One shared start instant, so that the firstDue offsets of all threads line up on the same
    // clock.
    const qint64 startMs = PollWorker::SteadyMs();
    m_startMs = startMs;
    for (size_t w = 0; w < m_workers.size(); ++w) {
        PollWorker* worker = m_workers[w].get();
        m_threads[w]->setObjectName(QStringLiteral("park poller %1").arg(w + 1));
        m_threads[w]->start();
        QMetaObject::invokeMethod(
            worker, [worker, startMs] { worker->begin(startMs); }, Qt::QueuedConnection);
    }
    m_deliveryTimer.start();
}

void ParkPoller::stop() {
    if (m_stopped) return;
    m_stopped = true;
    QThread* owner = thread();
    for (auto& worker : m_workers) {
        PollWorker* w = worker.get();
        // end() is queued only to running workers; a thread that never started returns from wait()
        // at once.
        if (m_started)
            QMetaObject::invokeMethod(
                w, [w, owner] { w->end(owner); }, Qt::QueuedConnection);
    }
    // Each thread ends when its worker's finish() quits its loop; only then are the workers and
    // threads destroyed.
    for (auto& t : m_threads)
        t->wait();
    m_workers.clear();
    m_threads.clear();
    m_deliveryTimer.stop();
    // No worker posts any more, so this takes the last states without emitting signals.
    takeDeliveries(false);
}

void ParkPoller::post(Delivery d) {
    const QMutexLocker lock(&m_deliveriesLock);
    m_deliveries.push_back(std::move(d));
}

void ParkPoller::takeDeliveries(bool tell) {
    std::vector<Delivery> taken;
    {
        const QMutexLocker lock(&m_deliveriesLock);
        // The lock is held only for the swap, so posting workers never wait while slots run.
        taken.swap(m_deliveries);
    }
    for (Delivery& d : taken) {
        if (d.index < 0) {
            // roundChanged is emitted only when the measured seconds differ from the stored value.
            const bool changed = m_rounds[d.thread].seconds != d.roundSeconds;
            m_rounds[d.thread].seconds = d.roundSeconds;
            if (tell && changed) emit roundChanged(d.thread);
            continue;
        }
        // A release delivery carries no state and leaves the stored one as it is.
        if (d.state) m_states[d.index] = std::move(*d.state);
        if (!tell) continue;
        if (d.state)
            emit trackerChanged(d.index);
        else
            emit released(d.index);
    }
}

void ParkPoller::pause(int index) {
    // Ignored before start() and after stop(), when no worker thread can take the call.
    if (index < 0 || index >= m_workerOf.size() || m_stopped || !m_started) return;
    PollWorker* w = m_workers[size_t(m_workerOf[index])].get();
    QMetaObject::invokeMethod(
        w, [w, index] { w->pause(index); }, Qt::QueuedConnection);
}

void ParkPoller::resume(int index) {
    if (index < 0 || index >= m_workerOf.size() || m_stopped || !m_started) return;
    PollWorker* w = m_workers[size_t(m_workerOf[index])].get();
    QMetaObject::invokeMethod(
        w, [w, index] { w->resume(index); }, Qt::QueuedConnection);
}

int ParkPoller::indexOf(const QString& name) const {
    for (int i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return i;
    return -1;
}

MonitorFigures ParkPoller::figures() const {
    MonitorFigures f;
    f.intervalSeconds = double(m_settings.intervalMs) / 1000.0;
    f.checksDrift = m_settings.checksDrift;
    const qint64 now = PollWorker::SteadyMs();
    const bool running = m_started && !m_stopped;
    // Not running: waits since the start count as zero.
    const double sinceStart = running ? double(now - m_startMs) / 1000.0 : 0;
    // Gaps that ended within the last interval count toward the recent figure.
    const qint64 recentFrom = now - m_settings.intervalMs;
    for (const TrackerState& s : m_states) {
        f.pollGapMaxSeconds = std::max(f.pollGapMaxSeconds, s.pollGapMaxSeconds);
        if (!running || s.paused) continue;
        if (!s.asked) { // never asked: its wait runs from the start
            f.pollGapMaxSeconds = std::max(f.pollGapMaxSeconds, sinceStart);
            f.pollGapRecentSeconds = std::max(f.pollGapRecentSeconds, sinceStart);
        } else if (s.up && s.schedule.lastAskMs >= 0) { // the wait still open, and the last that ended
            const double open = double(now - s.schedule.lastAskMs) / 1000.0;
            f.pollGapMaxSeconds = std::max(f.pollGapMaxSeconds, open);
            f.pollGapRecentSeconds = std::max(f.pollGapRecentSeconds, open);
            if (s.schedule.lastGapEndMs >= recentFrom)
                f.pollGapRecentSeconds = std::max(f.pollGapRecentSeconds, s.schedule.lastGapSeconds);
        }
    }
    // A group's round is its slowest thread's.
    QMap<QString, double> byGroup;
    // Threads not yet measured (seconds < 0) are skipped; for example, group A on threads measured
    // at 2.5 s and 4 s gets 4 s.
    for (const Round& r : m_rounds)
        if (r.seconds >= 0)
            for (const QString& g : r.groups)
                byGroup[g] = std::max(byGroup.value(g, 0.0), r.seconds);
    for (auto it = byGroup.begin(); it != byGroup.end(); ++it)
        f.roundSeconds.append({it.key(), it.value()});
    return f;
}

ParkHealth ParkPoller::health() const {
    // Not started yet is a moment of the start (the monitor listens first); stopped is for good.
    return HealthOf(m_states, m_settings.intervalMs, PollWorker::SteadyMs(), !m_stopped);
}

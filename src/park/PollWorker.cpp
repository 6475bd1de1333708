#include "park/PollWorker.h"

#include "commands/RemoteCommands.h"
#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "park/PollPlan.h"
#include "park/TrackerLink.h"

#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <chrono>

namespace {
// Nobody to ask on a poller's thread: the commands it runs check no fields.
class NoDialogs final : public IOperatorDialogs {
public:
    void showMessage(const QString&) override {}
    QString askSaveFileName(const QString&) override { return {}; }
};
} // namespace

struct PollWorker::Tracker {
    int index = 0;
    InventoryEntry entry;
    std::unique_ptr<TrackerLink> link; // made at the first connection, in this thread
    TrackerState state;
    qint64 dueMs = 0;        // when it is asked next (steady clock)
    int failures = 0;        // in a row
    int goodPolls = 0;       // in a row on this connection
    int pollsRun = 0;        // polls begun on open links since the monitor started
    bool identified = false; // WhoAmI answered on this connection
    qint64 lastPollMs = -1;  // start of the last poll that answered, on this connection
    qint64 lastDriftMs = -1; // when the block was last compared with the golden one
    bool paused = false;
    bool pauseWanted = false; // asked while its link was in use
};

qint64 PollWorker::SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

PollWorker::PollWorker(QList<Assigned> trackers, const PollSettings& settings, Deliver deliver,
                       Released released)
    : m_settings(settings), m_deliver(std::move(deliver)), m_released(std::move(released)) {
    for (Assigned& a : trackers) {
        auto t = std::make_unique<Tracker>();
        t->index = a.index;
        t->dueMs = a.firstDueMs;
        t->state.name = a.entry.name;
        t->state.group = a.entry.group;
        t->state.port = a.entry.port;
        t->state.error = QLatin1String(NotAskedYetError);
        t->entry = std::move(a.entry);
        m_trackers.push_back(std::move(t));
    }
}

PollWorker::~PollWorker() = default;

void PollWorker::begin(qint64 startMs) {
    m_dialogs = std::make_unique<NoDialogs>();
    m_util = std::make_unique<TUtil>(*m_dialogs, m_clock, [] { return Short; });
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer); // a coarse timer may be late by 5 % of the interval
    connect(m_timer, &QTimer::timeout, this, &PollWorker::runDue);
    for (auto& t : m_trackers)
        t->dueMs += startMs;
    arm();
}

PollWorker::Tracker* PollWorker::find(int index) {
    for (auto& t : m_trackers)
        if (t->index == index) return t.get();
    return nullptr;
}

void PollWorker::arm() {
    if (m_ending || !m_timer) return;
    qint64 next = -1;
    for (const auto& t : m_trackers)
        if (!t->paused && (next < 0 || t->dueMs < next)) next = t->dueMs;
    if (next < 0) {
        m_timer->stop();
        return;
    }
    m_timer->start(int(std::clamp<qint64>(next - SteadyMs(), 0, 24 * 3600 * 1000)));
}

PollWorker::Tracker* PollWorker::nextDue(qint64 now) {
    // Trackers with an open link first: a connection attempt may take seconds, a poll does not.
    Tracker* best = nullptr;
    bool bestOpen = false;
    for (auto& t : m_trackers) {
        if (t->paused || t->dueMs > now) continue;
        const bool open = t->link && t->link->CIF.isOpen();
        if (!best || (open && !bestOpen) || (open == bestOpen && t->dueMs < best->dueMs)) {
            best = t.get();
            bestOpen = open;
        }
    }
    return best;
}

void PollWorker::runDue() {
    // An exchange lets this thread's events run: a timer that fires meanwhile waits its turn.
    if (m_running) return;
    m_running = true;
    while (!m_ending)
        if (Tracker* t = nextDue(SteadyMs()))
            work(*t);
        else
            break;
    m_running = false;
    if (m_ending)
        finish();
    else
        arm();
}

bool PollWorker::connectLink(Tracker& t) {
    if (!t.link) {
        t.link = std::make_unique<TrackerLink>(*m_util);
        Tracker* tp = &t;
        t.link->Remote.addExchangeListener([tp](EStatus st) { ++tp->state.exchanges[TUtil::StatusStr(st)]; });
        connect(&t.link->CIF, &TCIF::portLost, this, [this, tp] {
            if (tp != m_current) onLost(*tp);
        });
    }
    t.link->CIF.settings = m_settings.serial;
    t.link->CIF.settings.Port = t.entry.port;
    if (!t.link->CIF.OpenPort(t.entry.port)) {
        failed(t, QStringLiteral("cannot open port %1: %2").arg(t.entry.port, t.link->CIF.PortError()),
               false);
        return false;
    }
    t.identified = false;
    t.goodPolls = 0;
    t.lastPollMs = -1;
    return true;
}

void PollWorker::work(Tracker& t) {
    m_current = &t;
    const bool opened = (t.link && t.link->CIF.isOpen()) || connectLink(t);
    if (opened && !m_ending && !t.pauseWanted) {
        const qint64 start = SteadyMs();
        PollSteps steps;
        steps.identity = !t.identified;
        steps.clock = t.pollsRun % PollPlan::ClockEvery == 0;
        steps.drift = m_settings.checksDrift &&
                      (t.lastDriftMs < 0 || start - t.lastDriftMs >= m_settings.driftIntervalMs);
        ++t.pollsRun;
        t.link->CIF.setReadThreshold(1); // the replies, and the text printed since the last ask
        const PollOutcome o = PollTracker(*t.link, steps, m_clock, m_settings.golden, m_settings.keys);
        if (t.link->CIF.isOpen()) t.link->CIF.setReadThreshold(QuietReadBytes);
        const qint64 end = SteadyMs();
        t.state.pollSeconds = double(end - start) / 1000.0;
        for (auto it = o.results.begin(); it != o.results.end(); ++it)
            t.state.results.insert(it.key(), it.value());
        if (o.results.contains(PolledCommand::WhoAmI)) t.identified = true;
        if (o.results.contains(PolledCommand::ParamsDiff)) t.lastDriftMs = start;
        if (m_ending) {
            // Ended under way: the poll tells nothing of the tracker.
        } else if (o.answered) {
            if (t.lastPollMs >= 0)
                t.state.pollGapMaxSeconds =
                    std::max(t.state.pollGapMaxSeconds, double(start - t.lastPollMs) / 1000.0);
            t.lastPollMs = start;
            t.state.up = true;
            t.state.error.clear();
            t.state.lastSeenMs = QDateTime::currentMSecsSinceEpoch();
            ++t.state.polls;
            t.state.failures = 0;
            if (++t.goodPolls >= PollPlan::GoodPollsToForgive) t.failures = 0;
            // Keep to the cadence; after a long hold-up go on from now instead of catching up.
            t.dueMs += m_settings.intervalMs;
            if (t.dueMs < end - m_settings.intervalMs) t.dueMs = end;
            deliver(t);
        } else {
            failed(t, o.error, o.lost);
        }
    }
    m_current = nullptr;
    if (t.pauseWanted) release(t);
}

void PollWorker::failed(Tracker& t, const QString& why, bool closeLink) {
    if (closeLink && t.link) t.link->CIF.FormClose();
    ++t.failures;
    ++t.state.failures;
    t.goodPolls = 0;
    t.lastPollMs = -1;
    t.state.up = false;
    t.state.error = why;
    t.dueMs = SteadyMs() + PollPlan::RetryMs(t.failures, m_settings.intervalMs);
    deliver(t);
}

void PollWorker::onLost(Tracker& t) {
    // Between polls: the tracker is down now, not only at its next turn.
    if (m_ending || t.paused) return;
    failed(t, Cmd::LostText(t.link->CIF), false);
    if (!m_running) arm();
}

void PollWorker::pause(int index) {
    Tracker* t = find(index);
    if (!t || t->paused) return;
    t->pauseWanted = true;
    if (t != m_current) release(*t); // else when its poll has ended
}

void PollWorker::release(Tracker& t) {
    t.pauseWanted = false;
    t.paused = true;
    if (t.link) t.link->CIF.FormClose();
    t.identified = false;
    t.lastPollMs = -1;
    t.state.up = false;
    t.state.paused = true;
    t.state.error = QStringLiteral("paused: its line is released");
    deliver(t);
    m_released(t.index);
    if (!m_running) arm();
}

void PollWorker::resume(int index) {
    Tracker* t = find(index);
    if (!t) return;
    t->pauseWanted = false; // a pause asked under way and not yet done is withdrawn
    if (!t->paused) return;
    t->paused = false;
    t->failures = 0;
    t->state.failures = 0;
    t->state.paused = false;
    t->state.error = QLatin1String(NotAskedYetError);
    t->dueMs = SteadyMs();
    deliver(*t);
    if (!m_running) arm();
}

void PollWorker::end(QThread* owner) {
    m_owner = owner;
    m_ending = true;
    if (m_current && m_current->link) {
        m_current->link->Remote.Abandon(); // a waiting exchange ends now,
        m_current->link->CIF.AbortOpen(QStringLiteral("the monitor is ending")); // and a connect wait
    }
    if (!m_running) finish(); // else runDue finishes when the poll under way has ended
}

void PollWorker::finish() {
    for (auto& t : m_trackers)
        if (t->link) {
            t->link->CIF.FormClose();
            t->link.reset();
        }
    delete m_timer;
    m_timer = nullptr;
    m_util.reset();
    if (m_owner) moveToThread(m_owner);
    QThread::currentThread()->quit();
}

void PollWorker::deliver(const Tracker& t) {
    m_deliver(t.index, t.state);
}

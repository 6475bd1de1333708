#include "park/poller/PollWorker.h"

#include "commands/RemoteCommands.h"
#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "park/poller/PollPlan.h"
#include "park/poller/TrackerLink.h"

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
    qint64 dueMs = 0;           // when it is asked next (steady clock)
    int failures = 0;           // in a row
    int goodPolls = 0;          // in a row on this connection
    int pollsRead = 0;          // polls begun since its readings were last read anew
    bool readAnew = true;       // its next poll reads everything anew (identity first)
    qint64 lastPollMs = -1;     // start of the last poll that answered, on this connection
    qint64 lastDriftMs = -1;    // when the block was last compared with the golden one
    double attemptSeconds = -1; // how long its last attempt took (connecting and polling); -1: none
    bool everAsked = false;     // since the start
    qint64 firstDueMs = 0;      // when its first ask was due
    bool paused = false;
    bool pauseWanted = false; // asked while its link was in use
};

qint64 PollWorker::SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

PollWorker::PollWorker(QList<Assigned> trackers, const PollSettings& settings, Deliver deliver,
                       Released released, Round round)
    : m_settings(settings), m_deliver(std::move(deliver)), m_released(std::move(released)),
      m_round(std::move(round)) {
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
    m_startMs = startMs;
    for (auto& t : m_trackers) {
        t->dueMs += startMs;
        t->firstDueMs = t->dueMs;
        t->state.schedule.nextAskMs = t->dueMs;
    }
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
    // The tracker that has waited longest first: an open line earns no precedence, so that a
    // thread that cannot ask all of its trackers within the interval still asks each in turn.
    Tracker* best = nullptr;
    for (auto& t : m_trackers) {
        if (t->paused || t->dueMs > now) continue;
        if (!best || t->dueMs < best->dueMs) best = t.get();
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
        const QString why = QStringLiteral("cannot open port %1: %2").arg(t.entry.port, t.link->CIF.PortError());
        if (!m_ending) ++t.state.connectFailures[ConnectFailureReason(why)];
        failed(t, why, false);
        return false;
    }
    // A new connection may reach another controller: nothing read on the one before is served.
    t.state.readings->clear();
    t.readAnew = true;
    t.goodPolls = 0;
    t.lastPollMs = -1;
    return true;
}

void PollWorker::work(Tracker& t) {
    m_current = &t;
    const qint64 attempt = SteadyMs();
    if (!t.everAsked) {
        // A first ask more than an interval after it was due (a thread that cannot keep up) counts
        // its wait from the start in the poll gap; the start's own spread over the interval does not.
        t.everAsked = true;
        if (attempt - t.firstDueMs > m_settings.intervalMs)
            t.state.pollGapMaxSeconds =
                std::max(t.state.pollGapMaxSeconds, double(attempt - m_startMs) / 1000.0);
    }
    t.state.asked = true;
    const bool wasOpen = t.link && t.link->CIF.isOpen();
    const bool opened = wasOpen || connectLink(t);
    if (opened && !m_ending && !t.pauseWanted) {
        const qint64 start = SteadyMs();
        if (t.readAnew) {
            // A new connection, or the first answer after failures on one: another controller may
            // answer now. Identity, clock and drift are read again at once, and what was read
            // before is not served.
            t.readAnew = false;
            ++t.state.connection;
            t.state.readings->clear();
            t.pollsRead = 0;
            t.lastDriftMs = -1;
        }
        PollSteps steps;
        steps.identity = t.pollsRead == 0;
        steps.clock = t.pollsRead % PollPlan::ClockEvery == 0;
        steps.drift = m_settings.checksDrift &&
                      (t.lastDriftMs < 0 || start - t.lastDriftMs >= m_settings.driftIntervalMs);
        ++t.pollsRead;
        t.link->CIF.setReadThreshold(1); // the replies, and the text printed since the last ask
        const PollOutcome o = PollTracker(*t.link, steps, m_clock, m_settings.golden, m_settings.keys);
        if (t.link->CIF.isOpen()) t.link->CIF.setReadThreshold(QuietReadBytes);
        const qint64 end = SteadyMs();
        t.state.pollSeconds = double(end - start) / 1000.0;
        t.attemptSeconds = double(end - attempt) / 1000.0;
        const Taken taken{QDateTime::currentMSecsSinceEpoch(), t.state.connection};
        for (auto it = o.results.begin(); it != o.results.end(); ++it)
            if (!o.unchanged(it.key()) || !t.state.readings->restamp(it.key(), taken))
                t.state.readings->take(it.key(), it.value(), taken);
        if (o.results.contains(PolledCommand::ParamsDiff)) t.lastDriftMs = start;
        if (m_ending) {
            // Ended under way: the poll tells nothing of the tracker.
        } else if (o.answered) {
            if (t.lastPollMs >= 0) {
                const double gap = double(start - t.lastPollMs) / 1000.0;
                t.state.pollGapMaxSeconds = std::max(t.state.pollGapMaxSeconds, gap);
                t.state.schedule.lastGapSeconds = gap;
                t.state.schedule.lastGapEndMs = start;
            }
            t.lastPollMs = start;
            t.state.schedule.lastAskMs = start;
            t.state.up = true;
            t.state.error.clear();
            t.state.lastSeenMs = QDateTime::currentMSecsSinceEpoch();
            ++t.state.polls;
            t.state.failures = 0;
            if (++t.goodPolls >= PollPlan::GoodPollsToForgive) t.failures = 0;
            // Keep to the cadence; after a long hold-up go on from now instead of catching up.
            t.dueMs += m_settings.intervalMs;
            if (t.dueMs < end - m_settings.intervalMs) t.dueMs = end;
            t.state.schedule.nextAskMs = t.dueMs;
            deliver(t);
        } else {
            // A line that closes before its first answer is a connection that failed too.
            if (!wasOpen && o.lost) ++t.state.connectFailures[QStringLiteral("lost")];
            failed(t, o.error, o.lost);
        }
    } else if (!opened) {
        t.attemptSeconds = double(SteadyMs() - attempt) / 1000.0;
    }
    m_current = nullptr;
    if (t.pauseWanted) release(t);
    if (!m_ending) tellRound();
}

void PollWorker::failed(Tracker& t, const QString& why, bool closeLink) {
    if (closeLink && t.link) t.link->CIF.FormClose();
    ++t.failures;
    ++t.state.failures;
    t.goodPolls = 0;
    t.lastPollMs = -1;
    t.state.up = false;
    t.state.error = why;
    t.readAnew = true; // whoever answers next on this line is read anew, identity first
    t.dueMs = SteadyMs() + PollPlan::RetryMs(t.failures, m_settings.intervalMs);
    t.state.schedule.nextAskMs = t.dueMs;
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
    t.readAnew = true;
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
    t->state.asked = false;
    t->state.error = QLatin1String(NotAskedYetError);
    t->state.readings->clear(); // what it read before it was paused is not served
    t->readAnew = true;
    t->dueMs = SteadyMs();
    t->state.schedule.nextAskMs = t->dueMs;
    deliver(*t);
    if (!m_running) arm();
}

void PollWorker::tellRound() {
    // Each tracker's last attempt, weighed by how often it is asked (one in back-off less often
    // than every interval); one never asked yet counts as the mean of the others.
    if (!m_round) return;
    double sum = 0;
    int known = 0, unknown = 0;
    for (const auto& t : m_trackers) {
        if (t->paused) continue;
        if (t->attemptSeconds < 0) {
            ++unknown;
            continue;
        }
        const qint64 wait =
            t->state.up || t->failures == 0 ? m_settings.intervalMs : PollPlan::RetryMs(t->failures, m_settings.intervalMs);
        sum += t->attemptSeconds * std::min(1.0, double(m_settings.intervalMs) / double(wait));
        ++known;
    }
    if (unknown > 0) return; // told once every tracker has been asked, then once an interval
    const qint64 now = SteadyMs();
    if (m_roundToldMs >= 0 && now - m_roundToldMs < m_settings.intervalMs) return;
    m_roundToldMs = now;
    m_round(sum);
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

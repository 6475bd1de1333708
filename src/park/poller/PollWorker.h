#pragma once
// One of the poller's threads: keeps the link of each of its trackers open and
// polls them one after another, each when its time has come. The call engine
// waits for a reply in an event loop of this thread, so one thread asks one
// tracker at a time; the owner's calls (pause, resume, end) arrive queued and
// take effect between exchanges. What the worker learns goes to the owner through
// the callbacks, which run in this thread.

#include "common/Clock.h"
#include "link/SerialSettings.h"
#include "park/Inventory.h"
#include "park/poller/TrackerPoll.h"
#include "park/readings/TrackerState.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TUtil;
class TrackerLink;
class IOperatorDialogs;

// How a park is polled; read by every thread, changed by none.
struct PollSettings {
    qint64 intervalMs = 10'000;
    SerialSettings serial; // the line settings that an RFC 2217 port sends
    bool checksDrift = false;
    TIROM golden{};
    KeyFilter keys;
    qint64 driftIntervalMs = 3'600'000;
};

class PollWorker : public QObject {
    Q_OBJECT
public:
    struct Assigned {
        int index; // in the park
        InventoryEntry entry;
        qint64 firstDueMs; // from the start
    };
    using Deliver = std::function<void(int index, const TrackerState& state)>;
    using Released = std::function<void(int index)>;
    // The time one round of this thread's asks takes now (each of its trackers asked once), in
    // seconds; told once each of its trackers has been asked, then at most once an interval.
    using Round = std::function<void(double seconds)>;

    PollWorker(QList<Assigned> trackers, const PollSettings& settings, Deliver deliver, Released released,
               Round round = {});
    ~PollWorker() override;

    // These run in the worker's thread. begin: the polls start, counted from startMs (a
    // steady clock's milliseconds, the same for every thread).
    void begin(qint64 startMs);
    // Stops polling the tracker and closes its line (at once, or when its poll has ended),
    // then calls `released`.
    void pause(int index);
    void resume(int index);
    // Ends a waiting exchange at once, closes every line and ends the thread's event loop; the
    // worker then belongs to `owner`'s thread.
    void end(QThread* owner);

    // The steady clock of the schedule, in milliseconds.
    static qint64 SteadyMs();
    // Between two asks a tracker's text is read only once this much waits (a lost line is seen
    // at once all the same): a status line now and then wakes no thread; the ask reads it.
    static constexpr int QuietReadBytes = 4096;

private:
    struct Tracker;
    void runDue();
    Tracker* nextDue(qint64 now);
    void work(Tracker& t);
    bool connectLink(Tracker& t);
    void failed(Tracker& t, const QString& why, bool closeLink);
    void onLost(Tracker& t);
    void release(Tracker& t);
    void arm();
    void tellRound();
    void finish();
    void deliver(const Tracker& t);
    Tracker* find(int index);

    const PollSettings& m_settings;
    Deliver m_deliver;
    Released m_released;
    Round m_round;
    qint64 m_roundToldMs = -1;
    qint64 m_startMs = -1; // the steady clock's ms at begin()
    std::vector<std::unique_ptr<Tracker>> m_trackers;
    std::unique_ptr<IOperatorDialogs> m_dialogs;
    SystemClock m_clock;
    std::unique_ptr<TUtil> m_util;
    QTimer* m_timer = nullptr;
    Tracker* m_current = nullptr; // whose link is in use (opening or polling)
    bool m_running = false;       // runDue is under way (an exchange lets events run inside it)
    bool m_ending = false;
    QThread* m_owner = nullptr;
};

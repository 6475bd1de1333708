#pragma once
// Keeps a line to every tracker of a park and polls each one every interval,
// spread over the interval, on worker threads that each hold their own links and
// call engines (one exchange at a time per thread). The owner's thread is never
// blocked: the trackers' states arrive here through its event loop, gathered
// and taken in every DeliveryBatchMs (not one wake-up per poll), and it can
// pause a tracker (its line is released, for the technician's windows) and resume
// it. Lost or silent trackers are asked again after a back-off; the trackers of
// one group are asked by at most perGroup threads at once.

#include "park/Inventory.h"
#include "park/readings/ParkHealth.h"
#include "park/readings/ParkMetrics.h"
#include "park/poller/PollWorker.h"
#include "park/readings/TrackerState.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class QThread;

class ParkPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultPerGroup = 1;
    static constexpr int MaxThreads = 256;
    // A thread's wait for a reply looks at every line it keeps: by default each keeps at most
    // LinesPerThread, with at least 16 threads (and at most MaxThreads).
    static constexpr int LinesPerThread = 16;
    static int DefaultThreads(qsizetype trackers);
    // What the threads learn reaches the owner's thread at most this much later.
    static constexpr int DeliveryBatchMs = 100;

    // threads: at most this many (never more than trackers); 0: DefaultThreads.
    ParkPoller(const QList<InventoryEntry>& trackers, const PollSettings& settings, int threads = 0,
               int perGroup = DefaultPerGroup, QObject* parent = nullptr);
    // Ends the polls: a waiting exchange ends at once, every line is closed.
    ~ParkPoller() override;

    void start();
    // Closes every line and ends the threads; waits for them. Done by the destructor too.
    void stop();

    // The tracker's polling pauses and its line is closed; released(index) follows once it is.
    void pause(int index);
    void resume(int index);

    int size() const { return int(m_states.size()); }
    const QList<TrackerState>& states() const { return m_states; }
    int indexOf(const QString& name) const;
    int threadCount() const { return int(m_workers.size()); }
    const PollSettings& settings() const { return m_settings; }
    // The figures of the monitor beside its trackers' (for the metrics), now.
    MonitorFigures figures() const;
    // Whether the poller asks and some tracker answers (for /healthz), now.
    ParkHealth health() const;

    // One thread's round: the time its trackers take to be asked once each, its groups and how
    // many trackers it keeps; seconds < 0 until each of them has been asked once.
    struct Round {
        QStringList groups; // "" for trackers without one
        int trackers = 0;
        double seconds = -1;
    };
    const QList<Round>& rounds() const { return m_rounds; }

signals:
    // A tracker's state changed (after each poll, connection attempt, pause or resume).
    void trackerChanged(int index);
    // The tracker's line is closed after pause(index).
    void released(int index);
    // A thread's round (rounds()[thread]) was measured anew.
    void roundChanged(int thread);

private:
    // A state from a worker (or, without one, a tracker's line released), in the order told.
    struct Delivery {
        int index; // -1: a thread's round
        std::optional<TrackerState> state;
        int thread = -1;
        double roundSeconds = -1;
    };
    // Runs on a worker's thread.
    void post(Delivery d);
    // Takes what the workers told since the last time; tell = false: quietly (at the end).
    void takeDeliveries(bool tell);

    PollSettings m_settings;
    QList<TrackerState> m_states;
    QList<int> m_workerOf; // tracker index to worker
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<std::unique_ptr<PollWorker>> m_workers;
    QList<Round> m_rounds; // by thread
    qint64 m_startMs = -1;  // the poller's steady clock
    bool m_started = false;
    bool m_stopped = false;
    QMutex m_deliveriesLock;
    std::vector<Delivery> m_deliveries; // under m_deliveriesLock
    QTimer m_deliveryTimer;
};

#pragma once
// The trackers a fleet command has yet to start, shared by its worker threads:
// the next one is the first in inventory order whose group has fewer than
// perGroup trackers running. After maxFail failures (or stop()) nothing more
// starts; what is left is "not started".

#include "park/Inventory.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

class FleetQueue {
public:
    // maxFail 0: no limit.
    FleetQueue(const QList<InventoryEntry>& trackers, int perGroup, int maxFail);

    // The index of the next tracker to run; waits while every one left is held back by its
    // group. -1 when no more will start.
    int take();
    // The tracker's work has ended.
    void finished(int index, bool failed);
    // Starts no more trackers (a signal to end).
    void stop(const QString& why);

    // Why the trackers left were not started (empty while nothing stopped the queue).
    QString stopReason() const;
    // The trackers never handed out, in inventory order.
    QList<int> left() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    const QList<InventoryEntry>& m_trackers;
    QList<int> m_pending;
    QHash<QString, int> m_running; // trackers running per group
    int m_perGroup;
    int m_maxFail;
    int m_failures = 0;
    QString m_stopped;
};

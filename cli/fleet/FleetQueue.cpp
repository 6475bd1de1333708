/*
 * Hands out tracker indices to worker threads under one mutex: take() picks the first pending
 * index whose group is below the per-group limit, finished() frees that group's slot and counts
 * failures, and stop() or the failure limit ends all handing out. Every change wakes all waiters,
 * so a take() that was held back scans the list again.
 */
#include "fleet/FleetQueue.h"

FleetQueue::FleetQueue(const QList<InventoryEntry>& trackers, int perGroup, int maxFail)
    : m_trackers(trackers), m_perGroup(perGroup), m_maxFail(maxFail) {
    for (int i = 0; i < trackers.size(); ++i)
        m_pending << i;
}

int FleetQueue::take() {
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // Once stopped, this answers -1 even with trackers still pending; those stay in the list
        // for left().
        if (!m_stopped.isEmpty() || m_pending.isEmpty()) return -1;
        for (qsizetype k = 0; k < m_pending.size(); ++k) {
            const int i = m_pending[k];
            const QString& group = m_trackers[i].group;
            // Trackers with no group are never held back. With perGroup 1, A and B in g1 and C in
            // g2, take() gives A, then C, then waits until A finishes.
            if (!group.isEmpty() && m_running.value(group) >= m_perGroup) continue;
            if (!group.isEmpty()) ++m_running[group];
            m_pending.removeAt(k);
            return i;
        }
        m_changed.wait(&m_mutex); // every tracker left waits for its group
    }
}

void FleetQueue::finished(int index, bool failed) {
    QMutexLocker lock(&m_mutex);
    if (const QString& group = m_trackers[index].group; !group.isEmpty()) --m_running[group];
    // With maxFail 0 the queue never stops; with maxFail 2 the second failure sets the reason, and
    // only the first reason is kept.
    if (failed && ++m_failures >= m_maxFail && m_maxFail > 0 && m_stopped.isEmpty())
        m_stopped = QStringLiteral("not started: %1 %2 reached --max-fail %3")
                        .arg(m_failures)
                        .arg(m_failures == 1 ? "failure" : "failures")
                        .arg(m_maxFail);
    m_changed.wakeAll();
}

void FleetQueue::stop(const QString& why) {
    QMutexLocker lock(&m_mutex);
    if (m_stopped.isEmpty()) m_stopped = why;
    m_changed.wakeAll();
}

QString FleetQueue::stopReason() const {
    QMutexLocker lock(&m_mutex);
    return m_stopped;
}

QList<int> FleetQueue::left() const {
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

/*
 * Decides health in a fixed order: first a stopped poller, then any unpaused tracker overdue past
 * the late limit, then trackers that were asked with none of them up.
 */
#include "park/readings/ParkHealth.h"

#include <algorithm>

ParkHealth HealthOf(const QList<TrackerState>& trackers, qint64 intervalMs, qint64 nowMs, bool running) {
    if (!running) return {false, QStringLiteral("stalled: the poller is not running")};
    // The larger of (StalledAfterIntervals − 1) intervals and the floor: with 2 s intervals,
    // max(4000, 10000) = 10000 ms; with 10 s intervals, 20000 ms.
    const qint64 late = std::max<qint64>((StalledAfterIntervals - 1) * intervalMs, StalledAtLeastMs);
    int stalled = 0, asked = 0, up = 0, paused = 0;
    for (const TrackerState& t : trackers) {
        if (t.paused) {
            ++paused;
            continue;
        }
        // A negative nextAskMs counts as no due time, so such a tracker is never stalled; paused
        // trackers are left out of every count.
        if (t.schedule.nextAskMs >= 0 && nowMs - t.schedule.nextAskMs > late) ++stalled;
        asked += t.asked;
        up += t.up;
    }
    if (stalled > 0)
        return {false, QStringLiteral("stalled: %1 of %2 trackers not asked for more than %3 intervals")
                           .arg(stalled)
                           .arg(trackers.size() - paused)
                           .arg(StalledAfterIntervals)};
    if (asked > 0 && up == 0)
        return {false, QStringLiteral("no tracker answers: %1 asked, none answered").arg(asked)};
    return {true, QStringLiteral("ok")};
}

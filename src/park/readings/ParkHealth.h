#pragma once
// Whether a monitor is worth its name, for /healthz: its poller asks (no tracker
// that is due waits more than three intervals), and some tracker answers (once any
// has been asked). Worked out from the trackers' states on the poller's steady clock.

#include "park/readings/TrackerState.h"

#include <QList>
#include <QString>

struct ParkHealth {
    bool healthy = true;
    QString reason; // why not ("stalled: ..."), or "ok"
};

// A due tracker counts as stalled once it has waited this many intervals past its due time...
inline constexpr int StalledAfterIntervals = 3;
// ...and at least this long (a connection attempt takes up to 3 s, a short interval is no stall).
inline constexpr qint64 StalledAtLeastMs = 10'000;

// nowMs: the poller's steady clock (TrackerState::Schedule's). running: false once the poller stopped.
ParkHealth HealthOf(const QList<TrackerState>& trackers, qint64 intervalMs, qint64 nowMs, bool running = true);

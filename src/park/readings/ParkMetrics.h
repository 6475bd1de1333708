#pragma once
// The park in Prometheus' text format: one family per reading or count, each
// series of a tracker labelled with its name and group, in base units. A tracker's
// readings (positions, mode, sun sensor, analogue signals, clock offset, drift)
// are samples only while it answers; its identity, its counts, when its clock and
// its block were last checked and, once asked, whether it is up (and why not)
// always. A tracker not asked yet has no "up" at all: nothing is known of it.

#include "park/readings/TrackerState.h"

#include <QByteArray>
#include <QList>
#include <utility>

// What the monitor says of itself beside its trackers.
struct MonitorFigures {
    double intervalSeconds = 10;
    bool checksDrift = false; // with a golden block: the drift series
    // The longest time between the starts of two polls in a row of one tracker since the start
    // (a tracker never asked: from the start until now), and the same over the last interval
    // (the waits that ended in it or are still open).
    double pollGapMaxSeconds = 0;
    double pollGapRecentSeconds = 0;
    // The time one round of each group's asks takes (its thread's trackers asked once each), by
    // group ("" for the trackers without one).
    QList<std::pair<QString, double>> roundSeconds;
};

inline constexpr char MetricsContentType[] = "text/plain; version=0.0.4; charset=utf-8";

QByteArray RenderMetrics(const QList<TrackerState>& trackers, const MonitorFigures& monitor);

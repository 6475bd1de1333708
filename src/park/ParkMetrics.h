#pragma once
// The park in Prometheus' text exposition format (version 0.0.4): one series per
// tracker and reading, labelled with the tracker's name and group, in base units.
// The readings of a tracker (positions, mode, sun sensor, analogue signals, clock
// offset, drift) are shown only while it answers; "up", "last seen", its identity
// and its exchange counts always.

#include "park/TrackerState.h"

#include <QByteArray>
#include <QList>

// What the monitor says of itself beside its trackers.
struct MonitorFigures {
    double intervalSeconds = 10;
    bool checksDrift = false; // with a golden block: the drift series
    // The longest time between the starts of two polls in a row of one tracker, over the park.
    double pollGapMaxSeconds = 0;
};

inline constexpr char MetricsContentType[] = "text/plain; version=0.0.4; charset=utf-8";

QByteArray RenderMetrics(const QList<TrackerState>& trackers, const MonitorFigures& monitor);

// A label value as the format writes it: backslash, double quote and line feed escaped.
QByteArray EscapeLabelValue(const QString& value);

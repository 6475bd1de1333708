#pragma once
// The charts' lines made from samples: the points inside the time span shown,
// thinned to what a chart can show, broken where a poll failed or polling paused,
// and the runs of one mode and sub-mode for the band under the position chart.

#include "readouts/PlotSampler.h"

#include <QList>
#include <QPointF>
#include <array>
#include <deque>

struct PlotCurves {
    // x: milliseconds since the epoch; y: degrees (the sum: the sensor's units).
    using Segments = QList<QList<QPointF>>;
    enum PosCurve { TargetPA, TargetSA, CurrentPA, CurrentSA };
    enum SunCurve { SunPA, SunSA, SunSum };
    std::array<Segments, 4> pos; // tracker coordinates from GetPos
    std::array<Segments, 3> sun;
    struct ModeRun {
        qint64 from, to;
        Emode mode;
        Esubm subm;
    };
    QList<ModeRun> modes;
};

// fromMs..toMs: the span shown. maxPoints: at most about this many points per curve (points closer
// than the span / maxPoints to the one before are left out). gapMs: samples further apart than
// this are not joined (polling paused or ticks skipped).
PlotCurves BuildCurves(const std::deque<PlotSample>& samples, qint64 fromMs, qint64 toMs, int maxPoints,
                       qint64 gapMs);

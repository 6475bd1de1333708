/*
 * Turns the sampler's time-ordered samples into chart lines. BuildCurves finds the first sample
 * inside the span by binary search, walks forward until it passes toMs, and feeds each answered
 * part to one Tracer per curve. A Tracer starts a new segment after a failed part or a pause
 * longer than gapMs, and drops points closer than the thinning step to the last one kept. Samples
 * with the same mode and sub-mode are merged into one band entry unless their answered positions
 * lie further apart than gapMs.
 */
#include "readouts/PlotSeries.h"

#include <algorithm>

namespace {
// One curve's segments as they grow.
struct Tracer {
    PlotCurves::Segments& segs;
    qint64 step;
    qint64 gapMs;
    bool open = false;
    qint64 lastX = 0;
    void gap() { open = false; }
    void add(qint64 x, double y) {
        // A pause longer than gapMs breaks the line even when no failed sample lies between.
        if (open && x - lastX > gapMs) open = false;
        if (!open) {
            segs.append(QList<QPointF>{});
            open = true;
        } else if (x - lastX < step) {
            return;
        }
        segs.last().append(QPointF(double(x), y));
        lastX = x;
    }
};
} // namespace

PlotCurves BuildCurves(const std::deque<PlotSample>& samples, qint64 fromMs, qint64 toMs, int maxPoints,
                       qint64 gapMs) {
    PlotCurves c;
    // Example: a 600000 ms span with maxPoints 600 gives a step of 1000 ms, so at 10 samples a
    // second about one in ten is kept; maxPoints 0 or less gives step 0 and no thinning.
    const qint64 step = maxPoints > 0 ? (toMs - fromMs) / maxPoints : 0;
    std::array<Tracer, 4> pos{Tracer{c.pos[0], step, gapMs}, Tracer{c.pos[1], step, gapMs},
                              Tracer{c.pos[2], step, gapMs}, Tracer{c.pos[3], step, gapMs}};
    std::array<Tracer, 3> sun{Tracer{c.sun[0], step, gapMs}, Tracer{c.sun[1], step, gapMs},
                              Tracer{c.sun[2], step, gapMs}};
    // Samples are in time order: start at the first one inside the span.
    auto it = std::partition_point(samples.begin(), samples.end(), [fromMs](const PlotSample& s) {
        return s.time.toMSecsSinceEpoch() < fromMs;
    });
    qint64 lastModeX = 0;
    for (; it != samples.end(); ++it) {
        const PlotSample& s = *it;
        const qint64 x = s.time.toMSecsSinceEpoch();
        if (x > toMs) break;
        if (s.posPart == PlotSample::Part::Ok) {
            pos[PlotCurves::TargetPA].add(x, s.trg[2]);
            pos[PlotCurves::TargetSA].add(x, s.trg[3]);
            pos[PlotCurves::CurrentPA].add(x, s.pos[2]);
            pos[PlotCurves::CurrentSA].add(x, s.pos[3]);
            PlotCurves::ModeRun* run = c.modes.isEmpty() ? nullptr : &c.modes.last();
            // A failed GetPos does not end a run by itself: only a change of mode or sub-mode, or
            // more than gapMs since the last answered position, does.
            if (run && run->mode == s.mode && run->subm == s.subm && x - lastModeX <= gapMs)
                run->to = x;
            else
                c.modes.append({x, x, s.mode, s.subm});
            lastModeX = x;
        } else if (s.posPart == PlotSample::Part::Failed) {
            // A failed part breaks all four position lines, while a skipped part leaves them
            // joined.
            for (Tracer& t : pos) t.gap();
        }
        if (s.sunPart == PlotSample::Part::Ok) {
            sun[PlotCurves::SunPA].add(x, s.sun.pa);
            sun[PlotCurves::SunSA].add(x, s.sun.sa);
            sun[PlotCurves::SunSum].add(x, s.sun.sum);
        } else if (s.sunPart == PlotSample::Part::Failed) {
            for (Tracer& t : sun) t.gap();
        }
    }
    return c;
}

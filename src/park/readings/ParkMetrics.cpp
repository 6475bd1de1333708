/*
 * Renders the park's metrics from three static tables of families, each holding a name, a type, a
 * help text, label names and a writer, which RenderMetrics walks in order. Each tracker's tracker
 * and group labels are escaped once into a head that all of its samples reuse. Tracker families
 * come first, then the drift families only when monitor.checksDrift is set, then the monitor's own
 * families with no subject labels. A writer that returns without calling put leaves that tracker
 * out of the family, while the family's HELP and TYPE lines are still written.
 */
#include "park/readings/ParkMetrics.h"

#include "park/readings/MetricFamilies.h"

namespace {
using Family = MetricFamily<TrackerState>;
using MonitorFamily = MetricFamily<MonitorFigures>;

// A reading is shown only while its tracker answers: a tracker that is down has no stale one.
template <typename T> const T* shown(const TrackerState& t, const std::optional<Reading<T>>& r) {
    // Null unless the tracker is up and the reading exists; the writers test the pointer, so a
    // down tracker gives no position, mode, sun, signal, clock offset or drift count samples.
    return t.up && r ? &r->value : nullptr;
}

double seconds(qint64 ms) {
    // 1500 ms becomes 1.5 s.
    return double(ms) / 1000.0;
}

// One sample per map key, with the key as the family's single label; QMap iterates in key order,
// so the series come out sorted.
void counts(const QMap<QString, quint64>& by, Samples& put) {
    for (auto it = by.begin(); it != by.end(); ++it)
        put({it.key()}, double(it.value()));
}

const std::vector<Family>& trackerFamilies() {
    // Built on the first call as a function-local static and kept; the order of this list is the
    // order of the families in the output.
    static const std::vector<Family> families{
        {"korva_tracker_up", "gauge",
         "1 when the tracker answered its last poll, else 0; none before its first ask and while paused.",
         {},
         [](const TrackerState& t, Samples& put) {
             // No sample before the first ask or while paused: the series is absent, rather than
             // 0, where nothing is known.
             if (t.asked && !t.paused) put(t.up ? 1 : 0);
         }},
        {"korva_tracker_down_info", "gauge", "1 while the tracker is down, with the reason.", {"reason"},
         [](const TrackerState& t, Samples& put) {
             // Only a tracker whose down() is true gets this series, valued 1, with its reason as
             // the label.
             if (!t.down()) return;
             const QString reason = DownReason(t);
             put({reason}, 1);
         }},
        {"korva_tracker_last_seen_timestamp_seconds", "gauge",
         "When the tracker last answered a poll, in seconds since the epoch.",
         {},
         [](const TrackerState& t, Samples& put) {
             if (t.lastSeenMs > 0) put(seconds(t.lastSeenMs));
         }},
        {"korva_tracker_info", "gauge",
         "The tracker's port and, once it has answered on its connection, its identity and version "
         "(WhoAmI); always 1.",
         {"port", "identity", "version"},
         [](const TrackerState& t, Samples& put) {
             // A missing identity writes empty identity and version labels; the static empty text
             // gives the LabelValue's pointer something that outlives the call.
             static const QString none;
             const auto& id = t.readings->identity;
             put({t.port, id ? id->value.identity : none, id ? id->value.version : none}, 1);
         }},
        {"korva_tracker_position_degrees", "gauge",
         "The axes' target and current positions in the tracker's co-ordinates (GetPos), in degrees.",
         {"axis", "kind"},
         [](const TrackerState& t, Samples& put) {
             // pa and sa are indices 0 and 1 of the arrays, the order in which TrackerReadings
             // reads them.
             if (const PositionReading* p = shown(t, t.readings->position)) {
                 put({"pa", "target"}, p->target[0]);
                 put({"sa", "target"}, p->target[1]);
                 put({"pa", "current"}, p->current[0]);
                 put({"sa", "current"}, p->current[1]);
             }
         }},
        {"korva_tracker_mode", "gauge", "The operating mode: 0 INIT, 1 SUN, 2 CLOCK, 3 REMOTE, 4 TEST.", {},
         [](const TrackerState& t, Samples& put) {
             if (const PositionReading* p = shown(t, t.readings->position)) put(p->mode);
         }},
        {"korva_tracker_sun_sensor", "gauge", "The sun sensor's four quadrant values (GetSun).", {"quadrant"},
         [](const TrackerState& t, Samples& put) {
             if (const SunReading* s = shown(t, t.readings->sun)) {
                 // The quadrant labels are literals, so no text is made per sample.
                 const char* const quadrants[] = {"0", "1", "2", "3"};
                 for (int q = 0; q < 4; ++q)
                     put({quadrants[q]}, s->quadrant[q]);
             }
         }},
        {"korva_tracker_adc_volts", "gauge",
         "The eight analogue signals at the controller's converter (GetADC in volts), in volts.",
         {"signal"},
         [](const TrackerState& t, Samples& put) {
             // Signals absent from the tracker's result are skipped, so a tracker can have fewer
             // than eight series.
             if (const SignalsReading* s = shown(t, t.readings->signalValues))
                 for (int i = 0; i < SignalsReading::Count; ++i)
                     if (s->volts[i]) put({SignalsReading::key(i)}, *s->volts[i]);
         }},
        {"korva_tracker_clock_offset_seconds", "gauge",
         "The tracker's clock minus the monitor's, in seconds (read at each connection and every tenth "
         "poll).",
         {},
         [](const TrackerState& t, Samples& put) {
             // A clock reading with an empty offset gives no sample, even while the tracker is up.
             if (const ClockReading* c = shown(t, t.readings->clock); c && c->offsetSeconds)
                 put(*c->offsetSeconds);
         }},
        {"korva_tracker_clock_checked_timestamp_seconds", "gauge",
         "When the tracker's clock was last read on its connection, in seconds since the epoch.",
         {},
         [](const TrackerState& t, Samples& put) {
             // Not gated on up: the time of the last clock read stays visible while the tracker is
             // down.
             if (t.readings->clock) put(seconds(t.readings->clock->taken.atMs));
         }},
        {"korva_tracker_exchanges_total", "counter", "Exchanges with the tracker, by their status.",
         {"result"},
         [](const TrackerState& t, Samples& put) { counts(t.exchanges, put); }},
        {"korva_tracker_connect_failures_total", "counter",
         "Connections to the tracker that failed, by reason (refused, timeout, lost, unreachable, busy, "
         "denied, other).",
         {"reason"},
         [](const TrackerState& t, Samples& put) { counts(t.connectFailures, put); }},
        {"korva_tracker_poll_duration_seconds", "gauge",
         "How long the tracker's last poll took, answered or not, in seconds.",
         {},
         [](const TrackerState& t, Samples& put) {
             // A negative pollSeconds gives no sample.
             if (t.pollSeconds >= 0) put(t.pollSeconds);
         }},
    };
    return families;
}

// Only with a golden block.
const std::vector<Family>& driftFamilies() {
    static const std::vector<Family> families{
        {"korva_tracker_param_drift_keys", "gauge",
         "Values of the tracker's parameter block that differ from the golden block.",
         {},
         [](const TrackerState& t, Samples& put) {
             // The number of differing keys; 0 is a real sample, meaning no drift.
             if (const DriftReading* d = shown(t, t.readings->drift)) put(double(d->keys.size()));
         }},
        {"korva_tracker_param_drift_checked_timestamp_seconds", "gauge",
         "When the tracker's block was last compared with the golden block on its connection, in "
         "seconds since the epoch.",
         {},
         [](const TrackerState& t, Samples& put) {
             // Like the clock's check time, this stays while the tracker is down.
             if (t.readings->drift) put(seconds(t.readings->drift->taken.atMs));
         }},
    };
    return families;
}

const std::vector<MonitorFamily>& monitorFamilies() {
    // Each monitor family writes exactly one sample, except the round time, which writes one per
    // group.
    static const std::vector<MonitorFamily> families{
        {"korva_serve_poll_interval_seconds", "gauge", "The time between two polls of one tracker.", {},
         [](const MonitorFigures& m, Samples& put) { put(m.intervalSeconds); }},
        {"korva_serve_poll_gap_max_seconds", "gauge",
         "The longest time between the starts of two polls in a row of one answering tracker since the "
         "monitor started (a tracker never asked, or first asked an interval late, counted from the start).",
         {},
         [](const MonitorFigures& m, Samples& put) { put(m.pollGapMaxSeconds); }},
        {"korva_serve_poll_gap_recent_seconds", "gauge",
         "The same over the last interval: the longest wait between two polls of one answering tracker "
         "that ended in it or is still open (a tracker never asked: since the start).",
         {},
         [](const MonitorFigures& m, Samples& put) { put(m.pollGapRecentSeconds); }},
        {"korva_serve_round_seconds", "gauge",
         "The time one round of a group's asks takes: each tracker its thread keeps asked once. Above "
         "the interval, the group's trackers are asked less often than every interval.",
         {"group"},
         [](const MonitorFigures& m, Samples& put) {
             // One sample per entry in roundSeconds, including "" for the trackers without a
             // group.
             for (const auto& [group, s] : m.roundSeconds)
                 put({group}, s);
         }},
    };
    return families;
}
} // namespace

QByteArray RenderMetrics(const QList<TrackerState>& trackers, const MonitorFigures& monitor) {
    // Each tracker's own labels, written once.
    std::vector<QByteArray> heads;
    // Head i belongs to tracker i; eachTracker relies on that alignment.
    heads.reserve(size_t(trackers.size()));
    for (const TrackerState& t : trackers)
        heads.push_back("tracker=\"" + EscapeLabelValue(t.name) + "\",group=\"" + EscapeLabelValue(t.group) +
                        '"');
    // A size guess of 2 KiB per tracker plus 4 KiB: for 50 trackers that is 106496 bytes, and the
    // array grows past it if needed.
    Exposition e(qsizetype(trackers.size()) * 2048 + 4096);
    // Hands each tracker to the family's writer with its prebuilt head, looked up by the same
    // index.
    const auto eachTracker = [&](auto&& write) {
        for (qsizetype i = 0; i < trackers.size(); ++i)
            write(trackers[i], heads[size_t(i)]);
    };
    for (const Family& f : trackerFamilies())
        e.write(f, eachTracker);
    if (monitor.checksDrift)
        for (const Family& f : driftFamilies())
            e.write(f, eachTracker);
    // The monitor families get an empty head, so their samples carry only their own labels.
    static const QByteArray noLabels;
    for (const MonitorFamily& f : monitorFamilies())
        e.write(f, [&](auto&& write) { write(monitor, noLabels); });
    return e.take();
}

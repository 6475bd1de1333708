// Any text as a monitor's /trackers.json, as the park window reads it. It must not crash
// (no number becomes an integer unchecked), and what it gives holds together: a tracker
// that could not be read has no readings and says which field; the others have counts
// that are not negative; the interval is none or a time from 1 ms to a day. Each tracker's
// row and the metrics are made from what was read.
#include "park/readings/ParkMetrics.h"
#include "park/readings/TrackersJson.h"
#include "park/view/ParkRow.h"

#include <QDateTime>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    double interval = -1;
    const QList<TrackerState> trackers =
        ReadTrackersDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &error, &interval);
    if (!trackers.isEmpty() && !error.isEmpty()) std::abort();
    if (error.isEmpty() && !(interval == 0 || (interval >= 0.001 && interval <= 86400))) std::abort();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    for (const TrackerState& t : trackers) {
        if (!t.unreadable.isEmpty() && (!t.readings->isEmpty() || t.up)) std::abort();
        if (t.polls < 0 || t.failures < 0 || t.connection < 0) std::abort();
        const ParkRowView row = ViewOfTracker(t, false, now);
        if ((row.condition == TrackerCondition::Unreadable) != !t.unreadable.isEmpty()) std::abort();
        (void)AgeText(t.lastSeenMs, now);
    }
    (void)RenderMetrics(trackers, MonitorFigures{});
    (void)TrackersDocument(trackers, interval);
    return 0;
}

#pragma once
// One tracker as the park's table shows it: its condition (answering, not
// answering since when, its line refused, opened here), and each column's text
// and the value it sorts by. Readings are shown only while the tracker answers, as
// the metrics do: a tracker that is down has no stale positions. And the line that
// sums the park up.

#include "park/view/ParkColumns.h"
#include "park/readings/TrackerState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

enum class TrackerCondition {
    Unreadable,   // read from a monitor's document with a field out of range: nothing of it is shown
    NotAnswering, // its line is open but it does not answer, or the line was lost
    Refused,      // never answered here: its port refused the line (connection refused, busy, no access)
    OpenedHere,   // the technician's windows have its line
    Paused,       // its polling is paused and nobody here has its line
    NotAskedYet,
    Answering,
};

struct ParkRowView {
    TrackerCondition condition = TrackerCondition::NotAskedYet;
    // Each column's text, but "last seen", which ages with the clock (AgeText).
    std::array<QString, ParkColumnCount> text;
    std::array<QVariant, ParkColumnCount> sortKey; // invalid: nothing to show, sorted last
    QString why;                                   // the error behind a condition other than answering
    QString drifted; // the keys that differ from the golden block, joined by ", "
    bool hasDrift = false;
    qint64 lastSeenMs = 0;
};

// now: the local clock, for the day of "not answering since" (the time alone today).
ParkRowView ViewOfTracker(const TrackerState& state, bool openedHere, const QDateTime& now);
// "12 s ago", "4 min ago", "3 h ago", "2 d ago"; "never" when it never answered.
QString AgeText(qint64 lastSeenMs, const QDateTime& now);
QString ConditionText(TrackerCondition condition);

// How many trackers are in each condition, and how many of those answering have drifted.
struct ParkCounts {
    int total = 0;
    int unreadable = 0;
    int answering = 0;
    int notAnswering = 0;
    int refused = 0;
    int openedHere = 0;
    int paused = 0;
    int notAskedYet = 0;
    int drifted = 0;
    void add(const ParkRowView& row);
};
// "200 trackers: 196 answering, 3 not answering, 1 drifted": answering and not answering
// always, the rest where there are any; then "(12 shown)" when shown differs from the total.
QString SummaryText(const ParkCounts& counts, int shown);

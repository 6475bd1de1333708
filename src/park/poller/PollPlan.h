#pragma once
// When a park's monitor asks each tracker, and which of its threads asks it: the
// polls of a park are spread evenly over one interval; a tracker that fails
// (no connection, no answer, its line lost) is asked again after a time that
// doubles with each failure in a row; and each group (a gateway or a line that
// several trackers share) is asked by at most --per-group threads, so that never
// more of its trackers are asked at once.

#include "park/Inventory.h"

#include <QList>

namespace PollPlan {
// The clock is read every tenth poll.
inline constexpr int ClockEvery = 10;
// After a failure, this many good polls in a row on one connection forgive it: a line that
// another program takes from the monitor again and again is asked ever less often.
inline constexpr int GoodPollsToForgive = 3;
// The longest wait before a failed tracker is asked again.
inline constexpr qint64 MaxRetryMs = 300'000;

// The wait after `failures` failures in a row (at least 1): the interval, doubled with each
// further failure, at most MaxRetryMs (or the interval, when that is longer).
qint64 RetryMs(int failures, qint64 intervalMs);
// When tracker `index` of `count` is first asked, from the start: spread over one interval.
qint64 FirstDueMs(int index, int count, qint64 intervalMs);
// The trackers (indices into `trackers`) that each of at most `threads` threads asks. The
// trackers of one group go to at most `perGroup` threads; the threads' loads differ by as
// little as that allows. Threads without a tracker are left out.
QList<QList<int>> AssignThreads(const QList<InventoryEntry>& trackers, int threads, int perGroup);
} // namespace PollPlan

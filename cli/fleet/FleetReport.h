#pragma once
// What a fleet command prints. With --json one object per tracker per line on
// standard output, as each one finishes; otherwise a table at the end, each
// tracker's results below its row as the single command prints them. Either way a
// summary line (answered / failed / refused / drifted / not started), and on a
// terminal a progress line on standard error while the trackers run.

#include "fleet/FleetJob.h"
#include "park/Inventory.h"

#include <QElapsedTimer>
#include <QList>
#include <optional>

class FleetReport {
public:
    FleetReport(const QList<InventoryEntry>& trackers, const FleetOptions& options, bool progressLine);

    // One tracker's result (each tracker once).
    void add(int index, const FleetResult& result);
    // Redraws the progress line (on a terminal only).
    void progress();
    // The table (without --json) and the summary; answers the exit status.
    int finish();

    // The JSON line of one tracker: the command's object and the tracker's own keys.
    static QJsonObject Line(const InventoryEntry& tracker, const FleetResult& r);
    // The trackers a dry run would touch: a line each (JSON: tracker, group, port).
    static void PrintDryRun(const QList<InventoryEntry>& trackers, const FleetOptions& options);

private:
    void clearProgress();

    const QList<InventoryEntry>& m_trackers;
    const FleetOptions& m_options;
    const bool m_progressLine;
    QList<std::optional<FleetResult>> m_results;
    int m_done = 0, m_failed = 0, m_refused = 0, m_drifted = 0, m_notStarted = 0;
    QElapsedTimer m_elapsed;
    bool m_progressShown = false;
};

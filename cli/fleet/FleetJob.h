#pragma once
// One tracker's share of a fleet command: its own link and call engine, made in
// the thread that runs it, its port opened, the command's exchanges, the port
// closed, all within the tracker's deadline. The result is the JSON object the
// same command prints for one tracker.

#include "fleet/FleetCommand.h"
#include "link/SerialSettings.h"
#include "park/Inventory.h"

#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QString>

class IClock;
class TCIF;
class TUtil;

struct FleetResult {
    enum Status { Ok, Refused, Drifted, Failed, NotStarted };
    Status status = Ok;
    // The single command's JSON object (its results, "status", "refused"); for the park's
    // compositions their own ("differs", "file", "written", "backup").
    QJsonObject object;
    QString error;      // why it failed or was not started; empty otherwise
    double seconds = 0; // time taken, connecting included
};

// "ok", "refused", "drifted", "failed", "not started": how the summary counts a tracker.
QString StatusText(FleetResult::Status status);

// The links of the trackers running, each in its worker thread, so that a signal on the main
// thread ends their connect waits.
class FleetLinks {
public:
    void add(TCIF* link);
    void remove(TCIF* link);
    // Ends every connect wait under way (each in its own thread) and every one begun later.
    void interrupt(const QString& why);
    // Why connecting is ended; empty until interrupt().
    QString interrupted() const;

private:
    mutable QMutex m_mutex;
    QSet<TCIF*> m_links;
    QString m_why;
};

// What every tracker's work shares, read only.
struct FleetContext {
    const FleetOptions& options;
    SerialSettings serial; // line settings from the store (an RFC 2217 port sends them)
    Gears gears{};
    QString backupDir; // params import: where each tracker's block is saved before the write
    QString exportDir; // params export: the new folder of this run's files
    FleetLinks* links = nullptr; // where the trackers running are told a signal; may be null
};

// Runs in the calling thread, which must let events run only through this call.
FleetResult RunFleetJob(const InventoryEntry& tracker, const FleetContext& context, TUtil& util,
                        const IClock& clock);

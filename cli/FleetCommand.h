#pragma once
// korvactl fleet: one command on every tracker of an inventory (or a chosen
// part of it), several trackers at once.
//   korvactl fleet INVENTORY [options] COMMAND [ARGS]
// The command line, the inventory and a golden parameter file are read whole
// before anything is sent: a fault in any of them is exit status 2.

#include "params/IROM.h"

#include <QString>
#include <QStringList>

struct FleetOptions {
    enum Op {
        WhoAmI,
        GetTime,
        SetTimeNow,
        GetPos,
        GetLog,
        ParamsExport,
        ParamsDiff,
        ParamsImport,
        FlashWrite
    };

    static constexpr int DefaultJobs = 16;
    static constexpr int MaxJobs = 256;
    static constexpr int DefaultTimeoutS = 30;
    static constexpr int MaxTimeoutS = 3600;

    QString inventory;
    Op op = WhoAmI;
    QString commandText; // as typed: "params diff"
    bool json = false;
    int jobs = DefaultJobs;
    int perGroup = 1;
    int maxFail = 0; // 0: no limit
    int timeoutS = DefaultTimeoutS;
    int replyTimeoutMs = 0; // --timeout: for each port that names none; 0: from the line
    QStringList only;   // names; empty: every tracker (of --group)
    QString group;      // empty: every group
    int logEntry = 0;   // get-log N
    QString exportDir;  // params export DIR
    QString goldenFile; // params diff / import
    TIROM golden{};     // its block, read with the command line
    bool dryRun = false, yes = false;
    QString backupDir; // params import; empty: a new folder named after the time

};

// Throws UsageError. args: what follows "fleet" (with --json, wherever it stood).
FleetOptions ParseFleetArgs(const QStringList& args);

// True when korvactl's arguments ask for the fleet: "fleet" is the first word that is not
// an option (only --json may stand before it).
bool IsFleetCommand(const QStringList& args);
// Runs the whole command from korvactl's arguments; answers the exit status:
// 0 every tracker answered and none drifted, 1 a tracker failed or did not answer (also
// when others drifted), 2 usage, inventory or golden-file error (nothing sent), 4 drift
// found (params diff, params import --dry-run).
int RunFleet(const QStringList& args);

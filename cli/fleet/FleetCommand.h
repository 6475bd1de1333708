#pragma once
// korvactl fleet: one command on every tracker of an inventory (or a chosen
// part of it), several trackers at once.
//   korvactl fleet INVENTORY [options] COMMAND [ARGS]
// COMMAND is any remote command of korvactl, with its own arguments and checks, or
// one of the park's compositions: params export DIR, params diff GOLDEN, params
// import GOLDEN --to ram. The command line, the inventory and a golden parameter
// file are read whole before anything is sent: a fault in any of them is exit status 2.

#include "Commands.h"
#include "commands/KeyFilter.h"
#include "params/IROM.h"

#include <QString>
#include <QStringList>

struct FleetOptions {
    enum Op { Remote, ParamsExport, ParamsDiff, ParamsImport };

    static constexpr int DefaultJobs = 16;
    static constexpr int MaxJobs = 256;
    static constexpr int DefaultTimeoutS = 30;
    static constexpr int MaxTimeoutS = 3600;

    bool help = false; // --help: the fleet's help, nothing else
    QString inventory;
    Op op = Remote;
    QString commandText;   // the command and its words as typed: "set-mode 3"
    RemoteCommand remote;  // Remote: the command as korvactl runs it on one tracker
    BlockCheck blockCheck; // Remote: what the stored parameter block must allow (may be empty)
    RemoteOptions options; // --raw, --yes
    bool json = false;
    int jobs = DefaultJobs;
    int perGroup = 1;
    int maxFail = 0; // 0: no limit
    int timeoutS = DefaultTimeoutS;
    int replyTimeoutMs = 0; // --timeout: for each port that names none; 0: from the line
    QStringList only;   // names; empty: every tracker (of --group)
    QString group;      // empty: every group
    QString exportDir;  // params export DIR
    QString goldenFile; // params diff / import
    TIROM golden{};     // its block, read with the command line
    KeyFilter keys;     // params diff / import: --except, --only-keys
    bool dryRun = false;
    QString backupDir; // params import; empty: a new folder named after the time

    // --dry-run of a remote command: the trackers are listed, none is touched.
    bool listsOnly() const { return dryRun && op == Remote; }
};

// Throws UsageError. args: korvactl's arguments ("fleet" among them, or what follows it).
FleetOptions ParseFleetArgs(const QStringList& args);

// True when korvactl's arguments ask for the fleet: "fleet" is the first word that is not
// an option of korvactl's own.
bool IsFleetCommand(const QStringList& args);

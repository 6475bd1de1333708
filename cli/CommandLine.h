#pragma once
// korvactl's command line, read whole before anything runs: a usage error opens
// no settings store and no port.

#include "Commands.h"
#include "ParamsCommand.h"
#include "WatchCommand.h"

#include <QString>
#include <QStringList>

class TUtil;

struct CommandLine {
    bool help = false;
    bool json = false;
    QString port; // empty: the port named in the settings store
    QString command;
    RemoteCommand remote;   // set for a remote command
    BlockCheck blockCheck;  // what the stored parameter block must allow (may be empty)
    MonitorOptions monitor; // for "monitor"
    ParamsCommand params;   // for "params"
    WatchOptions watch;     // for "watch"
};

extern const char* const Usage;

// Throws UsageError with the reason. Reads nothing but put-rom's block file and the
// parameter files named to "params".
CommandLine ParseCommandLine(QStringList args, TUtil& util);

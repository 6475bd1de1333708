#pragma once
// korvactl's command line, read whole before anything runs: a usage error opens
// no settings store and no port. The options --port, --json, --raw, --yes, --help
// and --version may stand anywhere on the line.

#include "Commands.h"
#include "MonitorCommand.h"
#include "ParamsCommand.h"
#include "WatchCommand.h"

#include <QString>
#include <QStringList>

struct CommandLine {
    bool version = false;
    QString help; // not empty: print it and end (--help, help COMMAND, COMMAND --help)
    bool json = false;
    RemoteOptions options; // --raw, --yes
    QString port;          // empty: the port named in the settings store
    int timeoutMs = 0;     // --timeout: the reply time-out of a port that names none; 0: from the line
    QString command;
    RemoteCommand remote;   // set for a remote command
    BlockCheck blockCheck;  // what the stored parameter block must allow (may be empty)
    MonitorOptions monitor; // for "monitor"
    ParamsCommand params;   // for "params"
    WatchOptions watch;     // for "watch"

    // Only "settings" and "params import ... --to store" write the settings store; every
    // other command reads it at most, and leaves the file as it was.
    bool writesStore() const;
};

// --timeout's value: milliseconds from 100 to 5000, as a port name's ?timeout= takes them.
// Throws UsageError.
int ParseTimeoutMs(const QString& value);

// Throws UsageError with the reason. Reads nothing but put-rom's block file and the
// parameter files named to "params".
CommandLine ParseCommandLine(const QStringList& args);
// Whether the line asks for JSON: --json as an option, not as the value of another one. For
// telling a usage error in JSON too.
bool AsksForJson(const QStringList& args);

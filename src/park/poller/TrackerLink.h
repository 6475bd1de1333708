#pragma once
// One tracker's line as the poller keeps it: the link and its call engine, made
// together (Connection) in the thread that polls the tracker. The poller opens and
// closes the link itself, so the link does not open a lost port again on its own.

#include "commands/RemoteCommands.h"
#include "rpc/Connection.h"

#include <QString>

class TUtil;

class TrackerLink {
public:
    explicit TrackerLink(TUtil& util);
    TrackerLink(const TrackerLink&) = delete;
    TrackerLink& operator=(const TrackerLink&) = delete;

private:
    Connection m_connection;

public:
    TCIF& CIF;
    TRemote& Remote;
    // The last named results of what every poll asks: a tracker that answers the same again
    // (standing still, its sensors in the dark) costs no new objects.
    Cmd::ResultMemo position, sun, adc;
};

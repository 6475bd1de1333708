#pragma once
// One tracker's line as the poller keeps it: the link and its call engine, made
// together in the thread that polls the tracker. This is the one place where the
// park wires a link to its engine. The poller opens and closes the link itself,
// so the link does not open a lost port again on its own.

#include "link/Link.h"
#include "rpc/RPC.h"

#include <QString>

class TUtil;

class TrackerLink {
public:
    explicit TrackerLink(TUtil& util);
    TrackerLink(const TrackerLink&) = delete;
    TrackerLink& operator=(const TrackerLink&) = delete;

    TCIF CIF;
    TRemote Remote;

    // The link's words when the port was last lost ("connection closed by the gateway").
    const QString& lostReason() const { return m_lostReason; }

private:
    QString m_lostReason;
};

#pragma once
// The link to the tracker and its call engine, made together in one place for
// every program (the application, korvactl, each tracker of a fleet, the tests):
// the engine binds itself to the link when it is made (frames, the moment a call
// has left, the reply time of each call, the loss of the port), so nobody wires
// them by hand. What the link says (lines, messages) the owner connects.

#include "link/Link.h"
#include "rpc/RPC.h"

class TUtil;

class Connection {
public:
    explicit Connection(TUtil& util, TCIF::PortFactory makePort = TCIF::MakePort)
        : CIF(util, std::move(makePort)), Remote(CIF, util) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    TCIF CIF;
    TRemote Remote;
};

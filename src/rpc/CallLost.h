#pragma once
// The port lost while a call was under way, after its frame had gone out whole:
// unlike a port that was not open, the tracker may have taken the call and done
// what it asks. The call engine raises this in place of the port's not-open error
// (whose kind it is, so every place that catches that error catches this too); its
// text says what the operator should do.

#include "link/PortError.h"
#include "rpc/Procedures.h"

#include <QString>
#include <string>

class TRemote;

// What the operator is told: "port lost after the call was sent: " and, for a call that
// changes the tracker, that it may have done it and to read it back.
QString PortLostAfterCallText(ERPCt proc);
// False for the calls that only read (WhoAmI, GetPos, ...): they change nothing in the tracker.
bool ChangesTracker(ERPCt proc);
// The procedure of the call the engine sent last, from its header.
ERPCt SentProcedure(const TRemote& remote);

class EPortLostAfterCall : public EPortNotOpen {
public:
    explicit EPortLostAfterCall(ERPCt proc) : m_proc(proc), m_text(PortLostAfterCallText(proc).toStdString()) {}
    const char* what() const noexcept override { return m_text.c_str(); }
    ERPCt proc() const { return m_proc; }

private:
    ERPCt m_proc;
    std::string m_text;
};

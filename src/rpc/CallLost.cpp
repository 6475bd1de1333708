#include "rpc/CallLost.h"

#include "rpc/RPC.h"

#include <QtEndian>

QString PortLostAfterCallText(ERPCt proc) {
    const QString lead = QStringLiteral("port lost after the call was sent: ");
    if (proc == fSetROMP) return lead + QStringLiteral("the tracker may hold the new block, read it back");
    if (!ChangesTracker(proc)) return lead + QStringLiteral("no reply came");
    return lead + QStringLiteral("the tracker may have done it, read it back");
}

bool ChangesTracker(ERPCt proc) {
    switch (proc) {
    case fWhoAmI:
    case fGetROMP:
    case fGetDateTime:
    case fGetMode:
    case fGetPos:
    case fGetSun:
    case fGetMem:
    case fChkAxis:
    case fGetADC: return false;
    default: return true; // GetLog too: its index -1 clears the log
    }
}

ERPCt SentProcedure(const TRemote& remote) {
    const TPack& sent = remote.Sent();
    const uint32_t proc = sent.bc >= CallHeaderSize ? qFromBigEndian<uint32_t>(sent.user + 20) : ~0u;
    return KnownProcedure(proc) ? static_cast<ERPCt>(proc) : fRunMot;
}

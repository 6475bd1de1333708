#include "rpc/TransactionIds.h"

#include "rpc/RPC.h"

#include <QtEndian>

void TransactionIds::reset() {
    m_peer = Peer::Unknown;
    m_first = true;
    m_nonEcho = 0;
    m_lostEcho = 0;
    m_earliest = m_next; // ids of an earlier connection are not this one's
    m_anyEarlier = false;
}

uint32_t TransactionIds::startCall() {
    m_fellBack = false;
    if (m_first || m_peer == Peer::NotEchoing) {
        m_first = false;
        m_xid = RPC_XID;
        return m_xid;
    }
    if (m_next == RPC_XID) ++m_next; // after a wrap: RPC_XID tells nothing
    m_xid = m_next++;
    return m_xid;
}

uint32_t TransactionIds::retryXid(bool firstAttemptGotFrames) {
    if (m_peer != Peer::Echoing && m_xid != RPC_XID && !firstAttemptGotFrames) m_fellBack = true;
    return m_fellBack ? RPC_XID : m_xid;
}

std::optional<uint32_t> TransactionIds::xidOf(const uint8_t* b, uint32_t n) {
    if (n < 4 + 1) return std::nullopt; // the id and the checksum byte
    return qFromBigEndian<uint32_t>(b);
}

bool TransactionIds::isReply(const uint8_t* b, uint32_t n) {
    return n >= 8 + 1 && qFromBigEndian<uint32_t>(b + 4) == REPLY;
}

bool TransactionIds::sentEarlier(uint32_t xid) const {
    // Own ids count up from m_earliest; those before the call's went out on this connection.
    return m_anyEarlier && xid != RPC_XID && xid - m_earliest < m_xid - m_earliest;
}

bool TransactionIds::sentOnEarlierConnection(uint32_t xid) const {
    return xid != RPC_XID && xid - FirstOwnXid < m_earliest - FirstOwnXid;
}

TransactionIds::Frame TransactionIds::classify(const uint8_t* b, uint32_t n) {
    const std::optional<uint32_t> xid = xidOf(b, n);
    if (m_peer == Peer::Echoing) {
        if (xid && (*xid == m_xid || (m_fellBack && *xid == RPC_XID))) return Frame::Own;
        return Frame::Foreign;
    }
    if (m_peer == Peer::NotEchoing) return Frame::Untold;
    if (!xid || !isReply(b, n)) return Frame::Doubtful;
    // An id of our own, which no tracker that ignores ids sends back: the tracker echoes.
    if (*xid == m_xid && m_xid != RPC_XID) {
        m_peer = Peer::Echoing;
        return Frame::Own;
    }
    if (sentEarlier(*xid)) {
        m_peer = Peer::Echoing;
        return Frame::Foreign; // the late reply of an earlier call
    }
    // An id this program gave a call on an earlier connection came back late: whatever the
    // tracker now on the line does, it is no reply to this call.
    if (sentOnEarlierConnection(*xid)) return Frame::Foreign;
    // The id the attempt went out with (RPC_XID: the first call, or a second attempt that fell
    // back to it) is taken as before; any other may be a copy of an earlier reply.
    const uint32_t attemptXid = m_fellBack ? RPC_XID : m_xid;
    return *xid == attemptXid ? Frame::Untold : Frame::Doubtful;
}

void TransactionIds::noteTakenUntold(const uint8_t* b, uint32_t n) {
    if (m_peer != Peer::Unknown || m_xid == RPC_XID) return; // the first call shows nothing
    const std::optional<uint32_t> xid = xidOf(b, n);
    if (xid && *xid != m_xid) nonEchoSeen(); // a frame cut short shows nothing
}

void TransactionIds::nonEchoSeen() {
    if (++m_nonEcho >= NonEchoProof) m_peer = Peer::NotEchoing;
}

void TransactionIds::endCall(bool answered, bool foreignSeen) {
    if (m_xid != RPC_XID) m_anyEarlier = true;
    if (m_peer != Peer::Echoing) return;
    m_lostEcho = !answered && foreignSeen ? m_lostEcho + 1 : 0;
    // Frames come, but none with its call's id any more: ask as on a new connection.
    if (m_lostEcho >= LostEchoProof) reset();
}

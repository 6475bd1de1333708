#include "rpc/TransactionIds.h"

#include "rpc/RPC.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>

TransactionIds::TransactionIds(std::function<uint32_t()> draw) : m_draw(std::move(draw)) {
    if (!m_draw) m_draw = [] { return QRandomGenerator::system()->generate(); };
    const uint32_t first = m_draw();
    m_given = {first, first};
    m_earlier = {first, first};
    m_calls.push_back({RPC_XID, 0, 0});
}

void TransactionIds::reset() {
    // The next connection's ids start a random step beyond this one's: none of an earlier
    // connection is ever given again, and its late replies are told by one range.
    const uint32_t first = m_given.end + 1 + m_draw() % MaxConnectionStep;
    // Ids given half the counter's range ago cannot come back: forget them (the range would wrap).
    if (first - m_earlier.first >= 0x80000000u) m_earlier.first = m_given.first;
    m_earlier.end = first;
    m_given = {first, first};
    m_peer = Peer::Unknown;
    m_first = true;
    m_echoes = 0;
    m_anyEcho = false;
    m_heldTaken.reset();
    m_nonEcho = 0;
    m_lostEcho = 0;
    m_calls.clear();
    m_calls.push_back({RPC_XID, 0, 0});
}

uint32_t TransactionIds::startCall() {
    m_fellBack = false;
    m_attempt = 1;
    m_sawEarlier = false;
    m_firstSawEarlier = false;
    m_echoedThisCall = false;
    if (m_first || m_peer == Peer::NotEchoing) {
        m_first = false;
        m_xid = RPC_XID;
        ++m_calls.front().attempts;
        return m_xid;
    }
    if (m_given.end == RPC_XID) ++m_given.end; // RPC_XID is the first call's
    m_xid = m_given.end++;
    if (m_calls.size() == KeptCalls) m_calls.erase(m_calls.begin() + 1);
    m_calls.push_back({m_xid, 1, 0});
    return m_xid;
}

uint32_t TransactionIds::retryXid(bool firstAttemptGotFrames) {
    m_attempt = 2;
    m_firstSawEarlier = m_sawEarlier;
    m_sawEarlier = false;
    if (m_peer != Peer::Echoing && m_xid != RPC_XID && !firstAttemptGotFrames) m_fellBack = true;
    const uint32_t xid = m_fellBack ? RPC_XID : m_xid;
    if (SentCall* call = sentCall(xid)) ++call->attempts;
    return xid;
}

std::optional<uint32_t> TransactionIds::xidOf(const uint8_t* b, uint32_t n) {
    if (n < 4 + 1) return std::nullopt; // the id and the checksum byte
    return qFromBigEndian<uint32_t>(b);
}

bool TransactionIds::isReply(const uint8_t* b, uint32_t n) {
    return n >= 8 + 1 && qFromBigEndian<uint32_t>(b + 4) == REPLY;
}

bool TransactionIds::Range::holds(uint32_t xid) const {
    return xid != RPC_XID && xid - first < end - first;
}

TransactionIds::SentCall* TransactionIds::sentCall(uint32_t xid) {
    const auto it = std::find_if(m_calls.rbegin(), m_calls.rend(), [xid](const SentCall& c) { return c.xid == xid; });
    return it == m_calls.rend() ? nullptr : &*it;
}

bool TransactionIds::givenOnEarlierConnection(uint32_t xid) const {
    return m_earlier.holds(xid);
}

TransactionIds::Frame TransactionIds::classify(const uint8_t* b, uint32_t n) {
    const std::optional<uint32_t> xid = xidOf(b, n);
    if (m_peer == Peer::Echoing) {
        if (xid && (*xid == m_xid || (m_fellBack && *xid == RPC_XID))) return Frame::Own;
        return Frame::Foreign;
    }
    if (m_peer == Peer::NotEchoing) return Frame::Untold;
    if (!xid || !isReply(b, n)) return Frame::Doubtful;
    SentCall* call = sentCall(*xid);
    if (call) ++call->copies;
    // The call's own id, which a tracker that ignores ids carries at most by chance.
    if (*xid == m_xid && m_xid != RPC_XID) {
        // A reply to a second attempt counts as echo unless the first one saw an earlier call's
        // id: a tracker that gives back the id of the frame before would match each second attempt.
        if (!m_echoedThisCall && (m_attempt == 1 || !m_firstSawEarlier)) {
            m_echoedThisCall = true;
            echoSeen();
        }
        return Frame::Own;
    }
    // The id the attempt went out with (RPC_XID: the first call, or a second attempt that fell
    // back to it) is taken as before.
    if (*xid == RPC_XID && (m_xid == RPC_XID || m_fellBack)) return Frame::Untold;
    // An id this program gave a call on an earlier connection came back late: whatever the
    // tracker now on the line does, it is no reply to this call.
    if (givenOnEarlierConnection(*xid)) return Frame::Foreign;
    if (*xid == RPC_XID || m_given.holds(*xid)) {
        // More copies of an earlier call's id than an echoing tracker sends: a fixed id.
        if (call && call->copies > CopiesPerAttempt * call->attempts) {
            m_peer = Peer::NotEchoing;
            return Frame::Untold;
        }
        m_sawEarlier = true; // a late or repeated reply of an echoing tracker looks like this
        return Frame::Foreign;
    }
    // Never given, and taken before as a reply held to the end of its wait: a constant.
    if (m_heldTaken == *xid) {
        m_peer = Peer::NotEchoing;
        return Frame::Untold;
    }
    return Frame::Doubtful;
}

void TransactionIds::endAttempt(Taken taken, std::optional<uint32_t> heldXid) {
    if (m_peer != Peer::Unknown) return;
    if (taken == Taken::Held) m_heldTaken = heldXid;
    // Another id than the attempt's, and none with it in time (also to a first call, whose
    // RPC_XID an echoing tracker gives back); RPC_XID to a call of its own id sent again with it:
    // no echo. Only an earlier call's id: so a tracker that gives back the id of the frame before
    // shows itself; but once a reply has carried its call's id, it is what an echoing tracker
    // whose replies come late shows too, and nothing to go by.
    if (taken == Taken::Held || (taken == Taken::Untold && m_fellBack) ||
        (taken == Taken::Nothing && m_sawEarlier && !m_anyEcho))
        nonEchoSeen();
}

void TransactionIds::echoSeen() {
    m_anyEcho = true;
    m_nonEcho = 0;
    if (++m_echoes >= EchoProof) m_peer = Peer::Echoing;
}

void TransactionIds::nonEchoSeen() {
    if (++m_nonEcho >= NonEchoProof) m_peer = Peer::NotEchoing;
}

void TransactionIds::endCall(bool answered, bool foreignSeen) {
    if (m_peer != Peer::Echoing) return;
    m_lostEcho = !answered && foreignSeen ? m_lostEcho + 1 : 0;
    if (m_lostEcho < LostEchoProof) return;
    // Frames come, but none with its call's id any more: not known to echo until shown again.
    // The ids given so far stay this connection's: their late replies are still set aside.
    m_peer = Peer::Unknown;
    m_echoes = 0;
    m_nonEcho = 0;
    m_lostEcho = 0;
    m_lostEchoNote = true;
}

bool TransactionIds::takeLostEcho() {
    return std::exchange(m_lostEchoNote, false);
}

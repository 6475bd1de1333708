#include "rpc/RPC.h"

#include "common/Util.h"
#include "link/Link.h"
#include "rpc/CallLost.h"
#include "rpc/Replies.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtEndian>
#include <cstring>

TRemote::TRemote(TCIF& cif, TUtil& util) : CIF(cif), Util(util) {
    m_clock.start();
    ReadTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ReadTimer, &QTimer::timeout, &ReadTimer, [this] { OnSignalTimeout(); });
    // The timer is the connections' context: the binding ends with the engine.
    QObject::connect(&CIF, &TCIF::frameReceived, &ReadTimer,
                     [this](EStatus st, const uint8_t* b, uint32_t n) { OnPack(st, n, b); });
    // The wait counts from the moment the call has left, not from when it was handed over.
    QObject::connect(&CIF, &TCIF::frameSent, &ReadTimer, [this] {
        if (m_replyWanted && RxStatus == rpending) ReadTimer.start(m_waitMs);
    });
    QObject::connect(&CIF, &TCIF::portLost, &ReadTimer, [this] {
        if (m_replyWanted) m_portLost = true;
    });
    // Another port, or the same one opened again, may hold another tracker.
    QObject::connect(&CIF, &TCIF::linkStateChanged, &ReadTimer, [this] { m_ids.reset(); });
}

QString TRemote::PortName() const {
    return CIF.settings.Port;
}

uint8_t* TRemote::inv(uint8_t* strp, uint32_t n) {
    std::reverse(strp, strp + n);
    return strp + n;
}

uint8_t* TRemote::call0(ERPCt callproc) {
    const uint32_t header[8] = {RPC_XID, CALL, RPC_VERS, RPROG, RPROG_VERS, callproc, AUTH_NONE, AUTH_NONE};
    std::memcpy(SPack.user, header, sizeof header); // native little-endian words ...
    SPack.bc = CallHeaderSize;
    uint8_t* p = SPack.user;
    for (int i = 0; i < 8; ++i)
        p = inv(p, 4); // ... turned big-endian
    return SPack.user + CallHeaderSize;
}

namespace {
// QT_LOGGING_RULES="korva.rpc.debug=true" shows the frames set aside.
Q_LOGGING_CATEGORY(lcRpc, "korva.rpc", QtWarningMsg)

// Marks the engine busy for one exchange and always leaves it ready for the next,
// also when the port's not-open error cuts the exchange short.
struct WaitScope {
    bool& waiting;
    bool& replyWanted;
    QTimer& timer;
    explicit WaitScope(bool& w, bool& r, QTimer& t) : waiting(w), replyWanted(r), timer(t) { waiting = true; }
    ~WaitScope() {
        timer.stop();
        waiting = false;
        replyWanted = false;
    }
};
} // namespace

uint8_t* TRemote::DoIO() {
    if (m_waiting) return nullptr; // exchanges never overlap on the wire
    // Listeners hear of the end also when the port's not-open error cuts the exchange short.
    struct Notify {
        TRemote& r;
        ~Notify() {
            for (auto& l : r.m_listeners)
                l(r.RPack.st);
        }
    } notify{*this};
    return exchange();
}

uint8_t* TRemote::exchange() {
    WaitScope scope(m_waiting, m_replyWanted, ReadTimer);
    m_abandoned = false;
    // The procedure number in the call header tells how much the reply must carry.
    const uint32_t proc = SPack.bc >= CallHeaderSize ? qFromBigEndian<uint32_t>(SPack.user + 20) : ~0u;
    // An unknown procedure is taken as one without results: the header must be whole.
    m_proc = KnownProcedure(proc) ? static_cast<ERPCt>(proc) : fRunMot;
    m_ownCount = KnownProcedure(proc) ? Replies::ExactCount(m_proc) : 0;
    m_framesTaken = 0;
    m_foreignFrames = 0;
    m_setAsideCount = 0;
    m_wentOut = false;
    m_portLost = false;
    m_retried = false;
    m_replyFault.clear();
    const uint32_t longest = Replies::LongestCount(m_proc);
    setXid(m_ids.startCall());

    // A tracker that echoes ids needs no wait for a retried exchange's late reply: its id tells it.
    if (m_ids.peer() != TransactionIds::Peer::Echoing) awaitStrayReplies();
    // Whatever arrived before the call goes out cannot answer it: text to the terminal,
    // frames as unasked.
    CIF.ReceiveWaiting();
    if (m_abandoned) {
        RPack.st = rtimeout;
        return RPack.user + ReplyHeaderSize;
    }
    int cnt = 0, sent = 0;
    do {
        ++cnt;
        if (cnt == 2) setXid(m_ids.retryXid(m_attemptFrames > 0));
        m_attemptFrames = 0;
        m_attemptTaken = TransactionIds::Taken::Nothing;
        m_held.reset();
        RxStatus = rpending;
        m_replyWanted = true;
        if (sendCall()) {
            ++sent;
            m_waitMs = CIF.ReplyWaitMs(longest);
            ReadTimer.start(m_waitMs); // started again at frameSent when the frame had not left yet
            m_receivedMark = CIF.BytesReceived();
            m_extendedMs = 0;
            m_leaveWaitMs = 0;
            // Sleeps in the event loop until the reply, the time-out or anything else arrives.
            while (RxStatus == rpending && !m_portLost)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ReadTimer.stop();
            // No frame with the attempt's id can come now: the one held is the reply, as it
            // would have been had it been taken when it came.
            if (m_portLost && RxStatus == rpending && m_held)
                takeHeld();
            else if (m_portLost) {
                // Said when it happens, not when the time-out would have run out.
                RPack.st = rtimeout;
                throw EPortLostAfterCall(SPack);
            }
        } else {
            RxStatus = rtimeout; // the frame did not go out whole: no reply can come
        }
        m_ids.endAttempt(m_attemptTaken, RPack.bc >= 4 + 1 ? std::optional(qFromBigEndian<uint32_t>(RPack.user))
                                                           : std::nullopt);
        m_replyWanted = false;
        if (Util.logLevel() >= Extensive)
            Util.LogMsg(Extensive, QString::asprintf("----- RPack received cnt:%d RxStatus:%s", cnt,
                                                     qUtf8Printable(TUtil::StatusStr(RxStatus))));
        RPack.st = RxStatus;
        if (RxStatus == ok)
            Util.ShowPack(Extensive, QStringLiteral("RPack:"), RPack);
        else
            Util.LogMsg(Severe, QStringLiteral("ERROR rtatus:") + TUtil::StatusStr(RPack.st));
        if (!m_replyFault.isEmpty()) Util.LogMsg(Severe, m_replyFault);
    } while (!(RxStatus < rtimeout || cnt >= 2 || m_abandoned));
    if (cnt == 2 && !m_abandoned) noteRetried(sent);
    m_retried = sent == 2;
    // A failed exchange says so itself; a result that came from the second attempt is marked.
    if (m_retried && RPack.st == ok && ChangesTracker(SPack)) {
        ++m_retriedChanges;
        m_lastRetriedChange = SPack;
    }
    const bool answered = RPack.st<rtimeout, foreignSeen = m_foreignFrames> 0;
    m_ids.endCall(answered, foreignSeen);
    if (m_ids.takeLostEcho())
        Util.LogMsg(Short, QStringLiteral("the tracker no longer answers with its calls' transaction ids: "
                                          "its replies are taken as those of a tracker not known to echo them"));
    return RPack.user + ReplyHeaderSize;
}

void TRemote::setXid(uint32_t xid) {
    if (SPack.bc >= 4) qToBigEndian(xid, SPack.user);
}

bool TRemote::sendCall() {
    try {
        if (!CIF.SendData(SPack)) return false;
    } catch (const EPortNotOpen&) {
        // Closed since an attempt went out (the device went away while the call waited): the
        // tracker may have taken that attempt.
        if (m_wentOut) throw EPortLostAfterCall(SPack);
        throw;
    }
    m_wentOut = true;
    return true;
}

void TRemote::noteRetried(int sent) {
    // Each frame that went out may get one reply; those taken are not to come. Nor is the one
    // set aside on the way, when the reply taken has its length: that was this call's reply
    // (from a controller whose replies are longer than needed), not another exchange's. Nor are
    // those set aside for their ids: a tracker that ignores ids (found so during this exchange)
    // answered with them, and a late reply of one that echoes carries this call's id, which no
    // later call takes.
    const qint64 now = m_clock.elapsed();
    forgetStrayReplies(now);
    const bool ownSetAside = RPack.st < rtimeout && m_setAsideCount == RPack.bc;
    m_awaited = std::max(0, sent - m_framesTaken - (ownSetAside ? 1 : 0) - m_foreignFrames);
    const std::span<const uint8_t> results = Results();
    // Its length: that of the reply taken, unless that was cut short or none came; then the
    // length a reply to the call has (unknown when it ends in a text).
    const bool whole = RPack.st < rtimeout && RPack.st != bcerror;
    const StrayReply expected{
        whole ? RPack.bc : m_ownCount, m_proc, std::vector<uint8_t>(SPack.user, SPack.user + SPack.bc),
        RPack.st == ok ? std::vector<uint8_t>(results.begin(), results.end()) : std::vector<uint8_t>{},
        now + StrayWindowTimeouts * qint64(m_waitMs)};
    for (int i = 0; i < m_awaited && m_strays.size() < MaxStrayReplies; ++i)
        m_strays.push_back(expected);
    m_waitUntil = now + std::min<qint64>(StrayWaitTimeouts * qint64(m_waitMs), MaxStrayWaitMs);
}

void TRemote::forgetStrayReplies(qint64 now) {
    std::erase_if(m_strays, [now](const StrayReply& s) { return s.until <= now; });
}

void TRemote::awaitStrayReplies() {
    const qint64 left = m_waitUntil - m_clock.elapsed();
    if (m_awaited <= 0 || left <= 0) return;
    CIF.ReceiveWaiting();
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(static_cast<int>(left));
    while (m_awaited > 0 && wake.isActive() && !m_abandoned)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_awaited = 0;
}

bool TRemote::isEcho(uint32_t n, const uint8_t* b) const {
    return n == SPack.bc + 1 && std::memcmp(b, SPack.user, SPack.bc) == 0;
}

bool TRemote::takeStrayReply(uint32_t n, const uint8_t* b) {
    forgetStrayReplies(m_clock.elapsed());
    // Of the length this call's own reply has, nothing in the frame tells them apart: it is taken.
    // A reply that ends in a text may have any length: a frame of the length of another
    // procedure's late reply is set aside all the same (should it be this call's own reply, a
    // second attempt gets it again). Of the same procedure (another log entry, say), the late
    // reply carries the results of the reply that was taken: a frame with other results is this
    // call's own, and so is one with those results when this call asks the very same.
    if (n == m_ownCount) return false;
    const auto sameResults = [n, b](const StrayReply& s) {
        return n > ReplyHeaderSize && s.results.size() == n - 1 - ReplyHeaderSize &&
               std::equal(s.results.begin(), s.results.end(), b + ReplyHeaderSize);
    };
    // The same call but for its transaction id.
    const auto sameCall = [this](const StrayReply& s) {
        return s.call.size() == SPack.bc && SPack.bc >= 4 &&
               std::equal(s.call.begin() + 4, s.call.end(), SPack.user + 4);
    };
    // A late reply of unknown length (a text whose retried exchange failed) is any frame of
    // another length than that of this call's reply, when that length is known.
    const auto match = std::find_if(m_strays.begin(), m_strays.end(), [&](const StrayReply& s) {
        if (s.count == 0) return m_ownCount != 0;
        return s.count == n && (m_ownCount != 0 || s.proc != m_proc || (sameResults(s) && !sameCall(s)));
    });
    if (match == m_strays.end()) return false;
    m_strays.erase(match);
    return true;
}

void TRemote::OnPack(EStatus st, uint32_t n, const uint8_t* b) {
    const uint32_t count = std::min<uint32_t>(n, Maxbc + 1);
    if (!m_replyWanted || RxStatus != rpending) {
        // Unasked: it came before the call went out, or after the reply. It answers nothing.
        // Of a length a retried exchange's late reply has, it ends the wait for that reply; the
        // length stays known, so a later frame of that length is still set aside.
        const bool awaitedLength =
            std::any_of(m_strays.begin(), m_strays.end(),
                        [count](const StrayReply& s) { return s.count == count || s.count == 0; });
        if (m_awaited > 0 && awaitedLength) --m_awaited;
        qCDebug(lcRpc) << "unasked frame of" << count << "bytes set aside";
        return;
    }
    if (st == ok && isEcho(count, b)) {
        qCDebug(lcRpc) << "echo of the call set aside";
        return;
    }
    ++m_attemptFrames;
    if (st != ok) {
        takeReply(st, count, b, false); // its id cannot be trusted; the exchange ends as it always did
        return;
    }
    const TransactionIds::Frame frame = m_ids.classify(b, count);
    switch (frame) {
    case TransactionIds::Frame::Own:
        m_attemptTaken = TransactionIds::Taken::Own;
        takeReply(st, count, b, true);
        return;
    case TransactionIds::Frame::Foreign:
        ++m_foreignFrames;
        qCDebug(lcRpc) << "frame of another call's id set aside," << count << "bytes";
        return;
    case TransactionIds::Frame::Untold:
    case TransactionIds::Frame::Doubtful:
        break;
    }
    if (isCopyOfAnotherReply(count, b)) {
        qCDebug(lcRpc) << "copy of a reply to another procedure set aside," << count << "bytes";
        return;
    }
    if (takeStrayReply(count, b)) {
        m_setAsideCount = count;
        qCDebug(lcRpc) << "late reply to a retried exchange set aside," << count << "bytes";
        return;
    }
    if (frame == TransactionIds::Frame::Doubtful) {
        if (!m_held) m_held.emplace(b, b + count); // the first, as a tracker that ignores ids always had
        qCDebug(lcRpc) << "frame without the call's id held to the end of the wait," << count << "bytes";
        return;
    }
    takeUntold(b, count);
}

void TRemote::takeUntold(const uint8_t* b, uint32_t n) {
    m_attemptTaken = TransactionIds::Taken::Untold;
    takeReply(ok, n, b, false);
}

void TRemote::takeHeld() {
    const std::vector<uint8_t> held = std::move(*m_held);
    m_held.reset();
    m_attemptTaken = TransactionIds::Taken::Held;
    takeReply(ok, uint32_t(held.size()), held.data(), false);
}

bool TRemote::isCopyOfAnotherReply(uint32_t n, const uint8_t* b) const {
    // Of the very length this call's reply has, replies of two procedures may well be alike (a
    // status word 0 after the same header); of another, a copy of one taken before is no reply.
    if (n == m_ownCount) return false;
    return std::any_of(m_recentReplies.begin(), m_recentReplies.end(), [&](const TakenReply& r) {
        return r.proc != m_proc && !r.bytes.empty() && r.bytes.size() == n &&
               std::equal(r.bytes.begin(), r.bytes.end(), b);
    });
}

void TRemote::takeReply(EStatus st, uint32_t n, const uint8_t* b, bool headerTrusted) {
    ++m_framesTaken;
    RPack.bc = n;
    RPack.st = st;
    if (n > 0) std::memcpy(RPack.user, b, n); // an empty frame held has no bytes at all
    EStatus verdict = Replies::Verdict(m_proc, RPack);
    if (headerTrusted && (verdict == ok || verdict == bcerror)) {
        // A refusal is said as such, also when it carries no results.
        if (const EStatus header = Replies::HeaderVerdict(RPack, m_replyFault); header != ok)
            verdict = header;
    }
    if (verdict == ok) { // in turn into the kept buffers, which keep their room
        TakenReply& kept = m_recentReplies[m_nextRecent++ % m_recentReplies.size()];
        kept.proc = m_proc;
        kept.bytes.assign(b, b + n);
    }
    // Last: the waiting loop takes the packet once this changes.
    RxStatus = verdict;
}

void TRemote::OnSignalTimeout() {
    // What has arrived is read first: a reply that came while this program was held up elsewhere
    // is no time-out.
    if (m_replyWanted) {
        CIF.ReceiveWaiting();
        if (RxStatus != rpending) return;
    }
    // The call has not left yet: its wait has not begun (frameSent starts it).
    if (m_replyWanted && CIF.FrameSending() && m_leaveWaitMs < MaxLeaveWaitMs) {
        const int more = std::min(m_waitMs, MaxLeaveWaitMs - m_leaveWaitMs);
        m_leaveWaitMs += more;
        ReadTimer.start(more);
        return;
    }
    // Text the controller printed (or another frame) shared the line and held the reply up:
    // the wait is longer by the time those bytes took, up to once more the whole wait.
    const qint64 arrived = CIF.BytesReceived() - m_receivedMark;
    const int more = std::min(CIF.LineMs(arrived), m_waitMs - m_extendedMs);
    if (m_replyWanted && arrived > 0 && more > 0) {
        m_receivedMark += arrived;
        m_extendedMs += more;
        ReadTimer.start(more);
        return;
    }
    if (m_replyWanted && m_held) {
        takeHeld(); // no frame with the attempt's id came
        return;
    }
    RxStatus = rtimeout;
}

void TRemote::Abandon() {
    if (!m_waiting) return;
    m_abandoned = true;
    RxStatus = rtimeout;
}

uint8_t* TRemote::startCall(ERPCt proc) {
    if (m_waiting) return nullptr;
    uint8_t* args = call0(proc);
    SPack.bc = CallHeaderSize + Procedure(proc).argBytes;
    return args;
}

QString TRemote::ResultText(int at, uint32_t count) const {
    return at < 0 ? QString() : Replies::Text(Results(), static_cast<size_t>(at), count);
}

std::span<const uint8_t> TRemote::Results() const {
    return Replies::ResultsOf(RPack);
}

/*
 * Serves one virtual tracker's line. Bytes read from a file descriptor can be paced at a baud rate
 * in either direction; they go into a frame receiver that separates typed text from call frames,
 * and each call is answered from the model and written back as a frame. Calls flow as readable,
 * receive, releaseReceived, m_rx.Feed, onCall, answer, replyXid, withFault, then queue,
 * releasePaced and writable. Configured faults and a seeded random mix can drop, delay, cut,
 * corrupt or surround the reply. m_line counts line changes, and every delayed send carries the
 * value it was scheduled with, so bytes meant for an old line are dropped.
 */
#include "TrackerServer.h"

#include "rpc/RPC.h"

#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// Reply words are little-endian, while the xid and the procedure number are read from the headers
// big-endian.
void put(QByteArray& b, uint32_t v) {
    char w[4];
    qToLittleEndian<uint32_t>(v, w);
    b.append(w, 4);
}
void putF(QByteArray& b, float v) {
    put(b, std::bit_cast<uint32_t>(v));
}
void putText(QByteArray& b, const QByteArray& text) {
    put(b, uint32_t(text.size()));
    b.append(text);
}
uint32_t argWord(const QByteArray& call, int i) {
    const int at = CallHeaderSize + 4 * i;
    // Argument i lies 4*i bytes past the call header; a call too short for it reads as 0.
    return call.size() >= at + 4 ? qFromLittleEndian<uint32_t>(call.constData() + at) : 0;
}
float argF(const QByteArray& call, int i) {
    return std::bit_cast<float>(argWord(call, i));
}
QByteArray frameOf(const QByteArray& payload) {
    const auto f = EncodeFrame(reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()));
    return QByteArray(reinterpret_cast<const char*>(f.data()), qsizetype(f.size()));
}
} // namespace

const char* FaultName(ReplyFault fault) {
    // Indexed by ReplyFault, so this order has to follow the enum's.
    static const char* const names[ReplyFaultCount] = {
        "none",        "no reply",      "late", "bad checksum", "cut short",
        "text before", "unasked after", "echo", "duplicate",    "random frame before"};
    return names[int(fault)];
}

TrackerServer::TrackerServer(int fd, TrackerModel& model, QObject* parent) : QObject(parent), m_model(model) {
    m_rx.onText = [this](uint8_t c) { typed(c); };
    m_rx.onPack = [this](EStatus st, uint32_t& n, uint8_t* b) {
        // The call handed on leaves out the last of the n bytes; frames with any other status are
        // ignored.
        if (st == ok && n > 0) onCall(QByteArray(reinterpret_cast<const char*>(b), qsizetype(n) - 1));
    };
    // The model's text lines go through this server's queue, so they are paced and dropped exactly
    // like replies.
    m_model.printLine = [this](const QByteArray& line) { print(line); };
    connect(&m_readNotifier, &QSocketNotifier::activated, this, &TrackerServer::readable);
    connect(&m_writeNotifier, &QSocketNotifier::activated, this, &TrackerServer::writable);
    connect(&m_status, &QTimer::timeout, this, &TrackerServer::statusTick);
    // Both pace timers are single-shot and are restarted by their release functions for the next
    // due chunk; a precise timer keeps the millisecond rounding from drifting further.
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &TrackerServer::releasePaced);
    m_paceInTimer.setSingleShot(true);
    m_paceInTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceInTimer, &QTimer::timeout, this, &TrackerServer::releaseReceived);
    m_paceClock.start();
    setFd(fd);
}

// The increment makes every pending delayed send and EIO retry see a different line and do
// nothing. All per-line state is reset, so xid history, dropFirst memory and the hang-up after a
// block write begin afresh.
void TrackerServer::setFd(int fd) {
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    ++m_line;
    m_fd = fd;
    m_out.clear();
    m_paced.clear();
    m_paceTimer.stop();
    m_lineFreeNs = 0;
    m_pacedIn.clear();
    m_paceInTimer.stop();
    m_lineInFreeNs = 0;
    m_rx.Reset();
    m_typed.clear();
    m_lastDropped.clear();
    m_prevXid = 0;
    m_anyCall = false;
    m_secondXid = 0;
    m_broken = false;
    m_blockTaken = false;
    if (fd < 0) return;
    m_readNotifier.setSocket(fd);
    m_writeNotifier.setSocket(fd);
    // The write notifier stays off until queued output cannot be written at once.
    m_readNotifier.setEnabled(true);
}

void TrackerServer::closed() {
    // Runs once per line; m_broken stays set until setFd, and queue refuses bytes while it is set.
    if (m_broken) return;
    m_broken = true;
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    m_out.clear();
    m_paced.clear();
    m_paceTimer.stop();
    m_pacedIn.clear();
    m_paceInTimer.stop();
    emit lineClosed();
}

void TrackerServer::readable() {
    char buf[512];
    for (;;) {
        // The loop reads until read returns 0 or fails; a failure other than EIO or ECONNRESET
        // just ends the loop until the next notification.
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            receive(buf, n);
            if (m_fd < 0 || m_broken) return; // the line went away while a reply was written
            continue;
        }
        if (n == 0) {
            closed(); // a socket's peer closed its end (a pseudo-terminal reports EIO instead)
        } else if (errno == EIO) {
            // Nobody holds the device end open: wait a little instead of spinning.
            m_readNotifier.setEnabled(false);
            // The line number is captured so that a retry never re-enables reading on a line set
            // later.
            const quint64 line = m_line;
            QTimer::singleShot(200, this, [this, line] {
                if (line == m_line && !m_broken) m_readNotifier.setEnabled(true);
            });
        } else if (errno == ECONNRESET) {
            closed();
        }
        break;
    }
}

void TrackerServer::queue(const QByteArray& bytes) {
    if (m_fd < 0 || m_broken) return; // nobody at the end of the line
    if (m_paceBaud > 0) {
        // The chunk starts when the line is free and takes 10 bit times a byte.
        const qint64 now = m_paceClock.nsecsElapsed();
        // At 57600 baud, 12 bytes take 12*10*1e9/57600, about 2,083,333 ns. A chunk queued while
        // the line is still busy starts where the previous one ends.
        m_lineFreeNs = std::max(now, m_lineFreeNs) + qint64(bytes.size()) * 10 * 1'000'000'000 / m_paceBaud;
        m_paced.append({m_lineFreeNs, bytes});
        // A running timer already waits for an earlier chunk, which falls due no later than this
        // one.
        if (!m_paceTimer.isActive()) releasePaced();
        return;
    }
    // Unpaced bytes are written at once as far as the descriptor takes them.
    m_out += bytes;
    writable();
}

void TrackerServer::setPaceBaud(int baud) {
    m_paceBaud = std::max(0, baud);
}

void TrackerServer::releasePaced() {
    const qint64 now = m_paceClock.nsecsElapsed();
    bool any = false;
    while (!m_paced.isEmpty() && m_paced.first().dueNs <= now) {
        m_out += m_paced.takeFirst().bytes;
        any = true;
    }
    if (any) writable();
    if (!m_paced.isEmpty()) // rounded up: never early
        m_paceTimer.start(int((m_paced.first().dueNs - now + 999'999) / 1'000'000));
}

void TrackerServer::receive(const char* bytes, qint64 n) {
    if (m_paceBaud <= 0) {
        m_rx.Feed(reinterpret_cast<const uint8_t*>(bytes), size_t(n));
        return;
    }
    const qint64 now = m_paceClock.nsecsElapsed();
    // Incoming bytes are paced by the same formula, so the receiver sees a call only after its
    // last byte would have crossed a real line.
    m_lineInFreeNs = std::max(now, m_lineInFreeNs) + n * 10 * 1'000'000'000 / m_paceBaud;
    m_pacedIn.append({m_lineInFreeNs, QByteArray(bytes, n)});
    if (!m_paceInTimer.isActive()) releaseReceived();
}

void TrackerServer::releaseReceived() {
    const qint64 now = m_paceClock.nsecsElapsed();
    while (!m_pacedIn.isEmpty() && m_pacedIn.first().dueNs <= now) {
        const QByteArray bytes = m_pacedIn.takeFirst().bytes;
        m_rx.Feed(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        // Feeding can answer a call at once, and that answer can close the line.
        if (m_fd < 0 || m_broken) return; // the line went away while a reply was written
    }
    if (!m_pacedIn.isEmpty()) // rounded up: never early
        m_paceInTimer.start(int((m_pacedIn.first().dueNs - now + 999'999) / 1'000'000));
}

void TrackerServer::queueFor(quint64 line, const QByteArray& bytes) {
    // Delayed sends come through here and are dropped if the line changed since they were
    // scheduled.
    if (line == m_line) queue(bytes);
}

void TrackerServer::writable() {
    while (!m_out.isEmpty()) {
        // The loop writes until the buffer is empty or a write makes no progress; what is left
        // waits for the write notifier, which is on only while m_out holds bytes.
        const ssize_t n = ::write(m_fd, m_out.constData(), size_t(m_out.size()));
        if (n > 0) {
            m_out.remove(0, n);
            continue;
        }
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            closed(); // the peer is gone; its socket reports it on reading too
            return;
        }
        break;
    }
    m_writeNotifier.setEnabled(!m_out.isEmpty());
}

void TrackerServer::print(const QByteArray& line) {
    queue(line + "\r\n");
}

void TrackerServer::startStatusOutput() {
    // Printed once per start; after that, only the timer writes status lines.
    print(m_model.identity() + " ready");
    m_status.start(1000);
}

void TrackerServer::statusTick() {
    ++m_ticks;
    const uint32_t level = m_model.logLevel();
    // At eEXTENSIVE or above a line goes out every second, and at eSHORT every fifth tick (5 s).
    // Ticks are counted even when nothing is printed.
    if (level >= eEXTENSIVE || (level == eSHORT && m_ticks % 5 == 0))
        print(m_model.statusLine());
    else
        m_model.advance(); // events still happen without output
}

void TrackerServer::typed(uint8_t c) {
    // The controller echoes what is typed at it, a line at a time.
    if (c == '\r' || c == '\n') {
        if (!m_typed.isEmpty()) print("typed: " + m_typed);
        m_typed.clear();
    } else if (m_typed.size() < 80) {
        m_typed.append(char(c));
    }
}

void TrackerServer::setFaultMix(double share, quint32 seed) {
    // A share of 0 turns the mix off, and 1 gives every call a fault.
    m_mixShare = std::clamp(share, 0.0, 1.0);
    m_mixSeed = seed;
}

ReplyFault TrackerServer::drawFault() {
    // The n-th call draws from its own sequence: the same seed gives it the same fault (and
    // the same delay or cut), whatever the calls before it were.
    if (m_mixShare <= 0) return ReplyFault::None; // seeding costs more than the whole answer
    // callsReceived has already been counted for this call, including calls that are later
    // dropped. Delays and cut lengths are drawn after this from the same seeded sequence.
    m_mix.seed(m_mixSeed ^ (quint32(callsReceived) * 2654435761u));
    if (m_mix.generateDouble() >= m_mixShare) return ReplyFault::None;
    const int kinds = faults.echoesIds() ? ReplyFaultCount : FixedXidFaultCount;
    // bounded(kinds-1) gives 0..kinds-2, so the fault is one of 1..kinds-1 and never None. Without
    // echoed ids, only faults below FixedXidFaultCount are drawn.
    return ReplyFault(1 + m_mix.bounded(kinds - 1));
}

void TrackerServer::tag(QByteArray& payload, ReplyFault fault) {
    // Each tag adds a record of call number, fault and payload size to `sent`, and writes the
    // record's 1-based index into the zero-filled header words at byte 12. Tagging comes before
    // framing, so the frame carries the index.
    if (!tagReplies || payload.size() < ReplyHeaderSize) return;
    sent.append({callsReceived, fault, int(payload.size())});
    qToLittleEndian<uint32_t>(uint32_t(sent.size()), payload.data() + 12);
}

QByteArray TrackerServer::withFault(ReplyFault fault, const QByteArray& call, QByteArray reply,
                                    int& delayMs) {
    switch (fault) {
    case ReplyFault::None:
        break;
    case ReplyFault::NoReply:
        tag(reply, fault);
        // The reply is recorded as tagged, but onCall sends nothing for an empty result.
        return {}; // counted, not sent
    case ReplyFault::Late:
        // The draw replaces the configured lateMs, giving 0 to 400 ms.
        delayMs = int(m_mix.bounded(401));
        break;
    case ReplyFault::BadChecksum: {
        tag(reply, fault);
        QByteArray frame = frameOf(reply);
        // The frame's next-to-last byte, which is corrupted here, becomes 0x55, or 0x56 if it
        // already was 0x55, so it always changes.
        frame[frame.size() - 2] = char(frame[frame.size() - 2] == 0x55 ? 0x56 : 0x55);
        return frame;
    }
    case ReplyFault::CutShort:
        tag(reply, fault);
        if (m_mix.bounded(2) == 0) {
            const QByteArray frame = frameOf(reply);
            // A frame of n bytes is cut to between 1 and n-2 bytes, so it is never whole.
            return frame.left(1 + int(m_mix.bounded(qint64(frame.size() - 2))));
        }
        // A whole frame with a good checksum that ends before the results do.
        return frameOf(reply.left(int(m_mix.bounded(qint64(reply.size())))));
    case ReplyFault::TextBefore:
        tag(reply, fault);
        return "note: text inside the stream\r\n" + frameOf(reply);
    case ReplyFault::UnaskedAfter: {
        // The true reply is recorded as a plain reply; the random copy that follows keeps its
        // header, xid included, and gets a record of its own.
        tag(reply, ReplyFault::None);
        QByteArray unasked = reply.left(ReplyHeaderSize);
        while (unasked.size() < reply.size())
            unasked.append(char(m_mix.bounded(256)));
        tag(unasked, fault);
        return frameOf(reply) + frameOf(unasked);
    }
    case ReplyFault::Echo:
        tag(reply, fault);
        return frameOf(call) + frameOf(reply);
    case ReplyFault::Duplicate: {
        tag(reply, fault);
        const QByteArray again = frameOf(reply);
        QTimer::singleShot(int(m_mix.bounded(401)), this,
                           [this, again, line = m_line] { queueFor(line, again); });
        return again;
    }
    case ReplyFault::RandomFrame: {
        tag(reply, ReplyFault::None);
        // The random frame has a full header's length plus 0 to 63 bytes, with random content even
        // in its xid.
        QByteArray random(ReplyHeaderSize + int(m_mix.bounded(64)), '\0');
        for (char& c : random)
            c = char(m_mix.bounded(256));
        tag(random, fault);
        return frameOf(random) + frameOf(reply);
    }
    }
    // None and Late arrive here and send the reply as one frame.
    tag(reply, fault);
    return frameOf(reply);
}

// Accepted modes are echo, previous, random, fixed:HEX with an optional 0x (so "fixed:0x1A" gives
// 26), and call:N with N of at least 1.
bool ParseXidReply(const QString& mode, TrackerFaults& faults) {
    bool ok = true;
    if (mode == QLatin1String("echo"))
        faults.xidReply = XidReply::Echo;
    else if (mode == QLatin1String("previous"))
        faults.xidReply = XidReply::Previous;
    else if (mode == QLatin1String("random"))
        faults.xidReply = XidReply::Random;
    else if (mode.startsWith(QLatin1String("fixed:"))) {
        faults.xidReply = XidReply::Fixed;
        QString hex = mode.mid(6);
        if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) hex = hex.mid(2);
        faults.fixedXidValue = hex.toUInt(&ok, 16);
    } else if (mode.startsWith(QLatin1String("call:"))) {
        faults.xidReply = XidReply::OfCall;
        faults.xidOfCall = mode.mid(5).toInt(&ok);
        ok = ok && faults.xidOfCall >= 1;
    } else
        ok = false;
    return ok;
}

uint32_t TrackerServer::replyXid(const QByteArray& call) {
    // The first xid that differs from RPC_XID is kept as the second call's xid, the base for
    // OfCall.
    const uint32_t own = qFromBigEndian<uint32_t>(call.constData());
    const uint32_t prev = std::exchange(m_prevXid, own);
    const bool first = !std::exchange(m_anyCall, true);
    if (!m_secondXid && own != RPC_XID) m_secondXid = own;
    if (faults.fixedXid) return RPC_XID;
    switch (faults.xidReply) {
    case XidReply::Echo:
        break;
    case XidReply::Fixed:
        return faults.fixedXidValue;
    case XidReply::OfCall: {
        // Call N answers with the xid that the second call's xid reaches after N-2 increments,
        // skipping RPC_XID. Starting from 0x10, N=4 gives 0x12. Below 2, or before such a call,
        // RPC_XID is used.
        if (faults.xidOfCall < 2 || !m_secondXid) return RPC_XID;
        uint32_t xid = m_secondXid;
        for (int n = 2; n < faults.xidOfCall; ++n)
            if (++xid == RPC_XID) ++xid; // the program skips it
        return xid;
    }
    case XidReply::Previous:
        // The first call gets its own xid, and every later call gets the one before it.
        return first ? own : prev;
    case XidReply::Random:
        return m_random.generate();
    }
    return own;
}

void TrackerServer::onCall(const QByteArray& call) {
    // Every frame is counted, even one too short to hold a header or one a fault drops, so the
    // fault-mix seeds follow the frames received.
    ++callsReceived;
    if (call.size() < CallHeaderSize) return;
    if (faults.dropFirst) {
        // Each call is dropped the first time; an identical resend is answered and forgotten, so a
        // third copy is dropped again.
        if (call != m_lastDropped) {
            m_lastDropped = call;
            return;
        }
        m_lastDropped.clear();
    }
    if (faults.dropShare > 0 && m_random.generateDouble() < faults.dropShare) return;
    // Once a SetROMP call has been taken, the next call closes the line instead of being answered.
    if (faults.hangUpAfterWrite && m_blockTaken) {
        closed();
        return;
    }
    // The model answers first: a reply that the fault mix loses on the way was still carried out.
    QByteArray reply = answer(call);
    // Unknown procedures and ChkZero give no reply.
    if (reply.isEmpty()) return;
    qToBigEndian<uint32_t>(replyXid(call), reply.data());
    // The model already took the block in answer(); only the reply is lost.
    if (faults.hangUpOnWrite && qFromBigEndian<uint32_t>(call.constData() + 20) == fSetROMP) {
        closed();
        return;
    }
    if (qFromBigEndian<uint32_t>(call.constData() + 20) == fSetROMP) m_blockTaken = true;

    const ReplyFault mixed = drawFault();
    int delayMs = faults.lateMs;
    QByteArray bytes;
    if (faults.textInStream) bytes += "note: text inside the stream\r\n";
    if (faults.strayFrame) {
        // An unasked frame that arrives while no call waits.
        QByteArray stray(ReplyHeaderSize, '\0');
        put(stray, 0xDEADBEEF);
        tag(stray, ReplyFault::UnaskedAfter);
        QTimer::singleShot(faults.lateMs + 30, this, [this, stray, line = m_line] {
            if (line != m_line) return;
            queue(frameOf(stray));
            ++unaskedSent;
        });
    }
    // The cut comes before the mix and the foreign copy, so both work on the header alone.
    if (faults.headerOnly) reply.truncate(ReplyHeaderSize);
    if (faults.echo) bytes += frameOf(call);
    if (faults.foreignFirst && reply.size() >= ReplyHeaderSize) {
        QByteArray foreign = reply;
        // The foreign copy carries an xid no call used and a body XORed with 0x5A, and it goes
        // before the real reply.
        qToBigEndian<uint32_t>(0xC0FFEE01, foreign.data());
        for (qsizetype i = ReplyHeaderSize; i < foreign.size(); ++i)
            foreign[i] = char(foreign[i] ^ 0x5A);
        bytes += frameOf(foreign);
    }
    QByteArray frame = withFault(mixed, call, reply, delayMs);
    // A lost reply also drops any text, echo or foreign frame gathered above, and repliesSent is
    // not counted.
    if (frame.isEmpty()) return;
    // These apply after the mix and hit only the end of the combined frames: the last frame's
    // checksum, or half of all the bytes.
    if (faults.badChecksum) frame[frame.size() - 2] = char(frame[frame.size() - 2] == 0x55 ? 0x56 : 0x55);
    if (faults.cutReply) frame.truncate(frame.size() / 2);
    bytes += frame;
    ++repliesSent;
    // Only the frame is repeated, without the text, echo or foreign frame placed before it.
    if (faults.duplicateLateMs > 0)
        QTimer::singleShot(delayMs + faults.duplicateLateMs, this,
                           [this, frame, line = m_line] { queueFor(line, frame); });
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, [this, bytes, line = m_line] { queueFor(line, bytes); });
    else
        queue(bytes);
}

QByteArray TrackerServer::answer(const QByteArray& call) {
    // The header is built before the procedure is checked, but an unknown number throws it away.
    const uint32_t proc = qFromBigEndian<uint32_t>(call.constData() + 20); // the call header's proc
    QByteArray r;
    if (faults.fixedXid) { // a controller that fills in a constant
        char xid[4];
        qToBigEndian<uint32_t>(RPC_XID, xid);
        r.append(xid, 4);
    } else {
        // The first word is overwritten in onCall by replyXid's choice.
        r.append(call.left(4)); // xid, echoed
    }
    r.append("\0\0\0\1", 4);        // REPLY
    r.append(QByteArray(12, '\0')); // accepted, no verifier, success
    TrackerModel& m = m_model;
    if (!KnownProcedure(proc)) return {}; // a number no procedure has: no reply
    switch (static_cast<ERPCt>(proc)) {
    case fWhoAmI:
        put(r, m.version());
        putText(r, m.identity());
        break;
    case fSetROMP: {
        TIROM b{};
        // A call too short for a whole block sets an all-zero block; this reply holds the header
        // alone.
        if (call.size() >= CallHeaderSize + IROMSize)
            std::memcpy(&b, call.constData() + CallHeaderSize, IROMSize);
        if (faults.romDrift) b.serno += 1; // a read-back then differs from what was sent
        m.setRom(b);
        break;
    }
    case fGetROMP:
        // The RAM block goes out as its raw bytes in memory layout, followed by the
        // flash-comparison status.
        r.append(reinterpret_cast<const char*>(&m.rom()), IROMSize);
        put(r, m.romStatus());
        break;
    case fROMPrw:
        put(r, m.romRw(argWord(call, 0)));
        break;
    case fSetDateTime:
        m.setDateTime({argWord(call, 0), argWord(call, 1), argWord(call, 2), argWord(call, 3),
                       argWord(call, 4), argWord(call, 5), argWord(call, 6)});
        break;
    case fGetDateTime: {
        const TRTC t = m.dateTime();
        for (uint32_t w : {t.yy, t.mm, t.dd, t.ho, t.mi, t.se, t.dw})
            put(r, w);
        break;
    }
    case fSetMode:
        put(r, m.setMode(argWord(call, 0)));
        break;
    case fGetMode:
        put(r, m.mode());
        put(r, m.submode());
        break;
    case fSetPos:
        put(r, m.setPos(argWord(call, 0), argF(call, 1), argF(call, 2)));
        break;
    case fGetPos: {
        const auto p = m.position();
        // Fifteen words: mode, sub-mode, four targets, four positions, four raw counts and the
        // flags.
        put(r, m.mode());
        put(r, m.submode());
        for (float v : p.trg)
            putF(r, v);
        for (float v : p.pos)
            putF(r, v);
        for (int32_t v : p.raw)
            put(r, uint32_t(v));
        put(r, p.flg);
        break;
    }
    case fGetSun:
        for (float v : m.sun())
            putF(r, v);
        break;
    case fGetMem:
        put(r, m.getMem(argWord(call, 0), argWord(call, 1)));
        break;
    case fSetMem: {
        uint32_t adr = argWord(call, 0);
        int32_t n = int32_t(argWord(call, 1)), v = int32_t(argWord(call, 2));
        // setMem may change all three, and the reply gives back the values it left.
        m.setMem(adr, n, v);
        put(r, adr);
        put(r, uint32_t(n));
        put(r, uint32_t(v));
        break;
    }
    case fFindZero:
        put(r, uint32_t(m.findZero(int32_t(argWord(call, 0)))));
        break;
    case fChkAxis:
        // The status reflects motion up to this call.
        m.advance();
        put(r, m.axisStatus());
        break;
    case fGetLog:
        putText(r, m.logEntry(int32_t(argWord(call, 0))));
        break;
    case fRunMot:
        m.runMotors(int32_t(argWord(call, 0)), int32_t(argWord(call, 1)), int32_t(argWord(call, 2)));
        break;
    case fGetADC:
        for (float v : m.adc(argWord(call, 0)))
            putF(r, v);
        break;
    case fSetLogMode:
        put(r, m.setLogLevel(argWord(call, 0)));
        break;
    case fChkZero:
        // The procedure number is known but gets no reply, just as an unknown one does.
        return {}; // this controller does not serve it: no reply
    }
    return r;
}

// The call engine under the virtual tracker's random fault mix: exchanges through the
// remote procedure client that the windows use, against the tracker in this process on
// a pseudo-terminal. Every result reported ok is compared with the tracker model's own
// state (fresh values written and read back, blocks sent and read back); a wrong one is
// charged to the fault of the reply that gave it, found by the number that the tracker
// writes into the reply header's verifier (which the program does not examine).
//
//   bench_soak [EXCHANGES] [--rate P] [--seed S] [--fixed-xid] [--reconnect N] [--verbose]
//   (10000, 0.2, a random seed; --reconnect: the port is closed and opened again every N
//   exchanges, so that many calls go out before the tracker has shown that it echoes ids)
//
// The tracker echoes transaction ids, and its fault mix holds late duplicates and random
// frames too; with --fixed-xid it does not echo and draws from the mix without those. Exit
// status 1 when a result reported ok was wrong or an exchange hung; against --fixed-xid a
// same-length late duplicate, which nothing on such a line tells from the real reply, is
// reported but no failure. A retried SetLogMode whose "previous" level is the one it set
// is no failure when the result says it was retried.
#include "LinkFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtEndian>
#include <cstdio>
#include <cstring>

namespace {

struct Outcome {
    EStatus st;
    bool right;    // the values agree with the model (meaningful only when st is ok)
    int replySize; // payload bytes of the tracker's reply to this call
};

class Soak {
public:
    Soak(double rate, quint32 seed, bool fixedXid) : m_pick(seed ^ 0x50A4u), m_fixedXid(fixedXid) {
        m_clock.start();
        m_server.tagReplies = true;
        m_server.faults.fixedXid = fixedXid;
        m_server.setFaultMix(rate, seed);
        m_core.params.SetLogLevel(Severe);
        m_core.util.MyMemo = nullptr; // the engine's error lines are not wanted here
    }
    bool connect() { return m_core.connect(); }
    bool verbose = false;   // prints each wrong result
    int reconnectEvery = 0; // exchanges on one connection (0: one connection for the run)

    void run(int exchanges);
    int report(double rate, quint32 seed) const;

private:
    Outcome step();
    void charge(int callsBefore, int ownSize);

    CoreOnPty m_core;
    QElapsedTimer m_clock;
    TrackerModel m_model{[this] { return m_clock.elapsed(); }, QDateTime::currentDateTime()};
    TrackerServer m_server{m_core.pty.masterFd(), m_model};
    TRemote& r = m_core.remote;
    QRandomGenerator m_pick;
    bool m_fixedXid;

    int m_statuses[rpending + 1] = {};
    int m_wrong[ReplyFaultCount] = {};
    int m_wrongEcho = 0, m_wrongUntagged = 0;
    int m_beforeEcho = 0; // of the wrong results, those before the tracker showed that it echoes ids
    int m_lateSame = 0, m_lateOther = 0; // wrong results from a reply to an earlier call
    // Wrong results from the unasked frame that followed this call's own reply, which was set
    // aside because it had the length (and results) of a late reply still expected: the same
    // ambiguity as a same-length late duplicate.
    int m_ownSetAside = 0;
    int m_retriedFlagged = 0; // a retried SetLogMode naming its own level as before, flagged as retried
    int m_hangs = 0;
    int m_done = 0;
    qint64 m_longestMs = 0;
    double m_seconds = 0;
};

constexpr uint32_t MemBase = 0x20000100;

Outcome Soak::step() {
    TrackerModel& m = m_model;
    switch (m_pick.bounded(15)) {
    case 0: {
        uint32_t v = 0;
        QString s;
        const EStatus st = r.WhoAmI(v, s);
        return {st, v == m.version() && s == QString::fromLatin1(m.identity()),
                28 + int(m.identity().size())};
    }
    case 1: {
        TIROM b = m.rom();
        b.serno = float(m_pick.bounded(100000));
        b.tbits = m_pick.generate();
        const EStatus st = r.SetROMP(b);
        return {st, std::memcmp(&b, &m.rom(), sizeof b) == 0, 20};
    }
    case 2: {
        TIROM b{};
        uint32_t romstatus = 9;
        const EStatus st = r.GetROMP(b, romstatus);
        return {st, std::memcmp(&b, &m.rom(), sizeof b) == 0 && romstatus == m.romStatus(), 172};
    }
    case 3: {
        const uint32_t op = std::array<uint32_t, 3>{0, 1, 7}[m_pick.bounded(3)];
        uint32_t error = 9;
        const EStatus st = r.ROMPrw(op, error);
        return {st, error == (op == 7 ? 1u : 0u), 24};
    }
    case 4: {
        const TRTC t{uint32_t(m_pick.bounded(100)),
                     uint32_t(1 + m_pick.bounded(12)),
                     uint32_t(1 + m_pick.bounded(28)),
                     uint32_t(m_pick.bounded(24)),
                     uint32_t(m_pick.bounded(60)),
                     uint32_t(m_pick.bounded(60)),
                     1};
        const EStatus st = r.SetDateTime(t);
        const QDateTime sent(QDate(2000 + int(t.yy), int(t.mm), int(t.dd)),
                             QTime(int(t.ho), int(t.mi), int(t.se)));
        return {st, std::abs(sent.secsTo(m.now())) <= 1, 20};
    }
    case 5: {
        TRTC t{};
        const EStatus st = r.GetDateTime(t);
        const QDateTime got(QDate(2000 + int(t.yy), int(t.mm), int(t.dd)),
                            QTime(int(t.ho), int(t.mi), int(t.se)));
        return {st, got.isValid() && std::abs(got.secsTo(m.now())) <= 1, 48};
    }
    case 6: {
        const uint32_t mode = 1 + m_pick.bounded(4);
        uint32_t err = 9;
        const EStatus st = r.SetMode(mode, err);
        return {st, err == 0 && m.mode() == mode, 24};
    }
    case 7: {
        Emode mode{};
        Esubm subm{};
        const EStatus st = r.GetMode(mode, subm);
        return {st, mode == m.mode() && subm == m.submode(), 28};
    }
    case 8: {
        const float p1 = float(m_pick.bounded(2.0) - 1.0), p2 = float(0.05 + m_pick.bounded(0.95));
        uint32_t err = 9;
        const EStatus st = r.SetPos(TRACKER, p1, p2, err);
        const bool moves = m.mode() == REMOTE || m.mode() == 4;
        return {st, err == (moves ? 0u : 3u), 24};
    }
    case 9: {
        Emode mode{};
        Esubm subm{};
        Single4 trg{}, pos{};
        Int4 raw{};
        uint32_t flg = 0;
        const EStatus st = r.GetPos(mode, subm, trg, pos, raw, flg);
        const auto truth = m.position();
        return {st,
                mode == m.mode() && subm == m.submode() && std::fabs(trg[0] - truth.trg[0]) < 1e-3f &&
                    std::fabs(trg[1] - truth.trg[1]) < 1e-3f && flg == truth.flg && raw[2] == 3 * raw[0],
                80};
    }
    case 10: {
        uint32_t adr = MemBase + 4 * m_pick.bounded(8);
        const uint32_t fresh = m_pick.generate();
        const uint32_t sentAdr = adr;
        int32_t n = 4, bytes = int32_t(fresh);
        const EStatus st = r.SetMem(adr, n, bytes);
        return {st, adr == sentAdr && n == 4 && uint32_t(bytes) == fresh && m.getMem(sentAdr, 4) == fresh,
                32};
    }
    case 11: {
        const uint32_t adr = MemBase + 4 * m_pick.bounded(8);
        uint32_t bytes = 0;
        const EStatus st = r.GetMem(adr, 4, bytes);
        return {st, bytes == m.getMem(adr, 4), 24};
    }
    case 12: {
        uint32_t axis = 0;
        const EStatus st = r.ChkAxis(axis);
        return {st, axis == m.axisStatus(), 24};
    }
    case 13: {
        const uint32_t before = m.logLevel();
        const auto level = TRemoteLevel(m_pick.bounded(3));
        TRemoteLevel was = TRemoteLevel(9);
        const EStatus st = r.SetLogMode(level, was);
        const bool right = was == before && m.logLevel() == level;
        // A first attempt carried out without its reply: "previous" is the level just set.
        if (st == ok && !right && r.Retried() && was == level && m.logLevel() == level) {
            ++m_retriedFlagged;
            return {st, true, 24};
        }
        return {st, right, 24};
    }
    default: {
        const int32_t n = int32_t(m_pick.bounded(6));
        QString s = QStringLiteral("unread");
        const EStatus st = r.GetLog(n, s);
        const QByteArray entry = m.logEntry(n);
        return {st, s == QString::fromLatin1(entry), 24 + int(entry.size())};
    }
    }
}

// Charges a wrong result to the fault of the reply that gave it.
void Soak::charge(int callsBefore, int ownSize) {
    const TPack& got = r.Recvd();
    const TPack& call = r.Sent();
    if (got.bc == call.bc + 1 && std::memcmp(got.user, call.user, call.bc) == 0) {
        ++m_wrongEcho;
        return;
    }
    const uint32_t number = got.bc > 16 ? qFromLittleEndian<uint32_t>(got.user + 12) : 0;
    if (number < 1 || number > uint32_t(m_server.sent.size())) {
        ++m_wrongUntagged;
        return;
    }
    const TrackerServer::SentReply& taken = m_server.sent[int(number) - 1];
    if (verbose)
        std::printf("exchange %d: wrong result from reply %u (to call %d, fault %s, %d bytes, id %08x); this "
                    "call %d, own %d bytes, id %08x\n",
                    m_done + 1, number, taken.call, FaultName(taken.fault), taken.size,
                    qFromBigEndian<uint32_t>(r.RPack.user), callsBefore + 1, ownSize,
                    qFromBigEndian<uint32_t>(r.SPack.user));
    if (taken.call <= callsBefore) {
        // A reply to an earlier call. Same length as this call's own reply: nothing in the
        // frame tells them apart.
        (taken.size == ownSize ? m_lateSame : m_lateOther)++;
        return;
    }
    if (taken.fault == ReplyFault::UnaskedAfter) {
        ++m_ownSetAside;
        return;
    }
    ++m_wrong[int(taken.fault)];
}

void Soak::run(int exchanges) {
    QElapsedTimer total;
    total.start();
    // A hang shows here: the exchange never returns.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        std::printf("HANG: exchange %d has not ended after 20 s\n", m_done + 1);
        std::fflush(stdout);
        std::_Exit(1);
    });
    for (int i = 0; i < exchanges; ++i) {
        if (reconnectEvery > 0 && i > 0 && i % reconnectEvery == 0 && !connect()) {
            std::printf("cannot open the pseudo-terminal again after %d exchanges\n", i);
            std::_Exit(1);
        }
        const int callsBefore = m_server.callsReceived;
        const bool echoKnown = r.XidPeer() == TransactionIds::Peer::Echoing;
        QElapsedTimer t;
        t.start();
        watchdog.start(20000);
        const Outcome o = step();
        watchdog.stop();
        const qint64 ms = t.elapsed();
        m_longestMs = std::max(m_longestMs, ms);
        if (ms > 2000) ++m_hangs;
        ++m_statuses[o.st];
        if (o.st == ok && !o.right) {
            charge(callsBefore, o.replySize);
            if (!echoKnown && !m_fixedXid) ++m_beforeEcho;
        }
        ++m_done;
    }
    m_seconds = total.nsecsElapsed() / 1e9;
}

int Soak::report(double rate, quint32 seed) const {
    std::printf("soak: %d exchanges in %.1f s (%.0f/s), fault rate %.2f, seed %u, longest exchange %lld ms\n",
                m_done, m_seconds, m_done / m_seconds, rate, seed, static_cast<long long>(m_longestMs));
    if (reconnectEvery > 0)
        std::printf("connections: %d (the port opened again every %d exchanges)\n",
                    (m_done + reconnectEvery - 1) / reconnectEvery, reconnectEvery);
    std::printf("statuses:");
    for (int s = 0; s <= rpending; ++s)
        if (m_statuses[s]) std::printf(" %s %d", qPrintable(TUtil::StatusStr(s)), m_statuses[s]);
    std::printf("\n");
    int drawn[ReplyFaultCount] = {};
    for (const auto& s : m_server.sent)
        ++drawn[int(s.fault)];
    std::printf("%-34s %8s %8s\n", "fault of the reply taken", "drawn", "wrong ok");
    int wrong = m_wrongEcho + m_wrongUntagged + m_lateOther;
    for (int f = 0; f < ReplyFaultCount; ++f) {
        std::printf("%-34s %8d %8d\n", FaultName(ReplyFault(f)), drawn[f], m_wrong[f]);
        wrong += m_wrong[f];
    }
    std::printf("%-34s %8s %8d\n", "echo of the call", "", m_wrongEcho);
    std::printf("%-34s %8s %8d\n", "not from the tracker", "", m_wrongUntagged);
    std::printf("%-34s %8s %8d\n", "late duplicate, other length", "", m_lateOther);
    // Only where the tracker does not echo ids can nothing tell these from the real reply.
    const char* excused = m_fixedXid ? "  (reported, not a failure)" : "";
    std::printf("%-34s %8s %8d%s\n", "late duplicate, same length", "", m_lateSame, excused);
    std::printf("%-34s %8s %8d%s\n", "own reply set aside as one", "", m_ownSetAside, excused);
    std::printf("%-34s %8s %8d  (of those above)\n", "before echoing was known", "", m_beforeEcho);
    std::printf("retried SetLogMode, flagged: %d; the tracker %s transaction ids\n", m_retriedFlagged,
                r.XidPeer() == TransactionIds::Peer::Echoing      ? "echoes"
                : r.XidPeer() == TransactionIds::Peer::NotEchoing ? "does not echo"
                                                                  : "has not shown whether it echoes");
    if (!m_fixedXid) wrong += m_lateSame + m_ownSetAside;
    std::printf("wrong results reported ok: %d (%d counted as failures); hangs: %d\n",
                wrong + (m_fixedXid ? m_lateSame + m_ownSetAside : 0), wrong, m_hangs);
    return wrong == 0 && m_hangs == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int exchanges = 10000;
    double rate = 0.2;
    quint32 seed = QRandomGenerator::system()->generate();
    bool verbose = false, fixedXid = false;
    int reconnect = 0;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        bool good = true;
        if (args[i] == "--rate" && i + 1 < args.size())
            rate = args[++i].toDouble(&good);
        else if (args[i] == "--seed" && i + 1 < args.size())
            seed = args[++i].toUInt(&good);
        else if (args[i] == "--verbose")
            verbose = true;
        else if (args[i] == "--fixed-xid")
            fixedXid = true;
        else if (args[i] == "--reconnect" && i + 1 < args.size())
            good = (reconnect = args[++i].toInt(&good)) > 0 && good;
        else
            exchanges = args[i].toInt(&good);
        if (!good || exchanges < 1 || !(rate >= 0 && rate <= 1)) {
            std::fprintf(stderr, "usage: bench_soak [EXCHANGES] [--rate 0..1] [--seed S] [--fixed-xid] "
                                 "[--reconnect N] [--verbose]\n");
            return 2;
        }
    }
    std::printf("soak seed %u (repeat with --seed %u)\n", seed, seed);
    std::fflush(stdout);
    Soak soak(rate, seed, fixedXid);
    if (!soak.connect()) {
        std::fprintf(stderr, "cannot open the pseudo-terminal\n");
        return 1;
    }
    soak.verbose = verbose;
    soak.reconnectEvery = reconnect;
    soak.run(exchanges);
    return soak.report(rate, seed);
}

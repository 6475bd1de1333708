#include "RPC.h"

#include "../common/Util.h"
#include "../link/Link.h"

#include <QCoreApplication>
#include <cstring>

TRemote::TRemote(TCIF& cif, TUtil& util) : CIF(cif), Util(util) {
    QObject::connect(&CIF.ReadTimer, &QTimer::timeout, &CIF.ReadTimer, [this] { OnSignalTimeout(); });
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
    for (int i = 0; i < 8; ++i) p = inv(p, 4); // ... turned big-endian
    return SPack.user + CallHeaderSize;
}

namespace {
// Marks the engine busy for one exchange and always leaves it ready for the next,
// also when the port's not-open error cuts the exchange short.
struct WaitScope {
    bool& waiting;
    QTimer& timer;
    explicit WaitScope(bool& w, QTimer& t) : waiting(w), timer(t) { waiting = true; }
    ~WaitScope() {
        timer.stop();
        waiting = false;
    }
};
} // namespace

uint8_t* TRemote::DoIO() {
    if (m_waiting) return nullptr; // exchanges never overlap on the wire
    // Listeners hear of the end also when the port's not-open error cuts the exchange short.
    struct Notify {
        TRemote& r;
        ~Notify() {
            for (auto& l : r.m_listeners) l(r.RPack.st);
        }
    } notify{*this};
    return exchange();
}

uint8_t* TRemote::exchange() {
    if (NoEvent) {
        NoEvent = false;
        CIF.OnPackRecvd() = [this](EStatus st, uint32_t& n, uint8_t* b) { OnPack(st, n, b); };
    }
    WaitScope scope(m_waiting, CIF.ReadTimer);
    m_abandoned = false;
    int cnt = 0;
    do {
        ++cnt;
        RxStatus = rpending;
        CIF.SendData(SPack);
        CIF.ReadTimer.start();
        // Sleeps in the event loop until the reply, the time-out or anything else arrives.
        while (RxStatus == rpending) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        CIF.ReadTimer.stop();
        if (Util.logLevel() >= Extensive)
            Util.LogMsg(Extensive, QString::asprintf("----- RPack received cnt:%d RxStatus:%s", cnt,
                                                     qUtf8Printable(TUtil::StatusStr(RxStatus))));
        RPack.st = RxStatus;
        if (RxStatus == ok)
            Util.ShowPack(Extensive, QStringLiteral("RPack:"), RPack);
        else
            Util.LogMsg(Severe, QStringLiteral("ERROR rtatus:") + TUtil::StatusStr(RPack.st));
    } while (!(RxStatus < rtimeout || cnt >= 2 || m_abandoned));
    return RPack.user + ReplyHeaderSize;
}

void TRemote::OnPack(EStatus st, uint32_t& n, const uint8_t* b) {
    const uint32_t count = std::min<uint32_t>(n, Maxbc + 1);
    RPack.bc = count;
    RPack.st = st;
    std::memcpy(RPack.user, b, count);
    RxStatus = st; // last: the waiting loop takes the packet once this changes
}

void TRemote::OnSignalTimeout() { RxStatus = rtimeout; }

void TRemote::Abandon() {
    if (!m_waiting) return;
    m_abandoned = true;
    RxStatus = rtimeout;
}

uint8_t* TRemote::begin(ERPCt proc, uint32_t argBytes) {
    if (m_waiting) return nullptr;
    uint8_t* args = call0(proc);
    SPack.bc = CallHeaderSize + argBytes;
    return args;
}

QString TRemote::ResultText(int at, uint32_t count) const {
    // Only bytes of the reply itself: the results end before the checksum byte.
    const int resultsEnd = static_cast<int>(RPack.bc) - 1;
    const int start = ReplyHeaderSize + at;
    const int available = std::max(0, std::min(resultsEnd, Maxbc + 1) - start);
    const int len = static_cast<int>(std::min<uint32_t>(count, static_cast<uint32_t>(available)));
    const char* text = reinterpret_cast<const char*>(RPack.user + start);
    const int end = static_cast<int>(std::find(text, text + len, '\0') - text);
    return QString::fromLatin1(text, end);
}

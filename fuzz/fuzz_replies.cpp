// Any reply through the decoding of every procedure's results. The input is one
// received packet (header, results, checksum byte), and every frame that the receive
// machine finds in it is one more. For each procedure: nothing is read outside the
// bytes that arrived (they sit in a heap block of exactly their size, so
// AddressSanitizer sees any read beyond), a reply that is ok carries all results and
// decodes, one whose results are not whole (a text: fewer bytes than its length
// word counts) leaves every out-value as it was, and a text holds only bytes of
// the reply.
#include "link/Framing.h"
#include "rpc/Replies.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}

// One packet of `count` bytes (checksum byte included), as the engine receives it.
void decodeEvery(const uint8_t* bytes, uint32_t count) {
    TPack p;
    p.bc = std::min<uint32_t>(count, Maxbc + 1);
    if (p.bc > 0) std::memcpy(p.user, bytes, p.bc);
    const Replies::Bytes all = Replies::ResultsOf(p);
    check(all.size() == (p.bc > ReplyHeaderSize + 1u ? p.bc - ReplyHeaderSize - 1 : 0u));
    const size_t n = all.size();
    const auto exact = std::make_unique<uint8_t[]>(n);
    if (n > 0) std::memcpy(exact.get(), all.data(), n);
    const Replies::Bytes r(exact.get(), n);

    for (size_t proc = 0; proc < ProcedureCount; ++proc) {
        const ERPCt pr = static_cast<ERPCt>(proc);
        p.st = ok;
        const bool whole = Replies::Verdict(pr, p) == ok;
        const uint32_t needed = Replies::NeededBytes(pr, r);
        check(needed >= Replies::ResultBytes(pr));
        check(whole == (p.bc >= ReplyHeaderSize + 1u && n >= needed));
        p.st = chkserr;
        check(Replies::Verdict(pr, p) == chkserr);
        bool read = false;
        uint32_t u = 7;
        int32_t i = 7;
        QString s = QStringLiteral("before");
        switch (pr) {
        case fWhoAmI:
            read = Replies::WhoAmI(r, u, s);
            if (read) check(size_t(s.size()) <= n - 8);
            break;
        case fGetROMP: {
            TIROM b{};
            read = Replies::GetROMP(r, b, u);
            break;
        }
        case fGetDateTime: {
            TRTC t{};
            read = Replies::GetDateTime(r, t);
            break;
        }
        case fGetMode: {
            Emode m = INIT;
            Esubm sm = DAY;
            read = Replies::GetMode(r, m, sm);
            break;
        }
        case fGetPos: {
            Emode m = INIT;
            Esubm sm = DAY;
            Single4 trg{}, pos{};
            Int4 raw{};
            read = Replies::GetPos(r, m, sm, trg, pos, raw, u);
            break;
        }
        case fGetSun: {
            std::array<float, 4> q{};
            read = Replies::GetSun(r, q);
            break;
        }
        case fSetMem: {
            int32_t b = 7;
            read = Replies::SetMem(r, u, i, b);
            break;
        }
        case fFindZero: read = Replies::FindZero(r, i); break;
        case fGetLog:
            read = Replies::GetLog(r, s);
            if (read) check(size_t(s.size()) <= std::min<size_t>(200, n - 4));
            break;
        case fGetADC: {
            std::array<float, 8> sigs{};
            read = Replies::GetADC(r, sigs);
            break;
        }
        case fSetLogMode: {
            TRemoteLevel l = eSEVERE;
            read = Replies::SetLogMode(r, l);
            break;
        }
        case fROMPrw:
        case fSetMode:
        case fSetPos:
        case fGetMem:
        case fChkAxis: read = Replies::Word(r, u); break;
        case fSetROMP:
        case fSetDateTime:
        case fChkZero:
        case fRunMot: read = true; break; // no results
        }
        check(read == (n >= needed));
        if (whole) check(read);
        if (!read) check(u == 7 && i == 7 && s == QStringLiteral("before"));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeEvery(data, static_cast<uint32_t>(std::min<size_t>(size, Maxbc + 1)));
    TRxMachine m;
    m.onPack = [](EStatus st, uint32_t& n, uint8_t* b) {
        if (st == ok) decodeEvery(b, n);
    };
    m.Feed(data, size);
    return 0;
}

/*
 * Measures and decodes the results of tracker replies. ResultsOf cuts the result bytes out of a
 * received packet. NeededBytes says how many of them a procedure needs, where a text result adds
 * the count in its length word. Each reader checks that through holds before reading little-endian
 * words at fixed offsets. Verdict turns a short packet or incomplete results into bcerror, and
 * HeaderVerdict reads the big-endian reply header for a rejected or unperformed call.
 */
#include "rpc/Replies.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace Replies {

namespace {
// There is no bounds check here: callers read only offsets that holds or a size test has shown to
// lie within r.
uint32_t get32(Bytes r, size_t at) {
    return qFromLittleEndian<uint32_t>(r.data() + at);
}
int32_t getI(Bytes r, size_t at) {
    return static_cast<int32_t>(get32(r, at));
}
float getF(Bytes r, size_t at) {
    return std::bit_cast<float>(get32(r, at));
}
bool holds(Bytes r, ERPCt proc) {
    return r.size() >= NeededBytes(proc, r);
}
constexpr uint32_t MaxLogText = 200; // a longer GetLog text counts as none
} // namespace

uint32_t ResultBytes(ERPCt proc) {
    return Procedure(proc).resultBytes;
}

Bytes ResultsOf(const TPack& p) {
    // bc counts the checksum byte and is capped at Maxbc + 1. With the 20-byte header, bc 29 gives
    // the 8 result bytes 20 to 27, and bc 21 or less gives none.
    const size_t end = std::min<size_t>(p.bc, Maxbc + 1);
    if (end <= ReplyHeaderSize + 1u) return {};
    return Bytes(p.user + ReplyHeaderSize, end - 1 - ReplyHeaderSize); // the last byte is the checksum
}

uint32_t ExactCount(ERPCt proc) {
    if (Procedure(proc).endsInText) return 0;
    return ReplyHeaderSize + ResultBytes(proc) + 1;
}

uint32_t LongestCount(ERPCt proc) {
    const uint32_t fixed = ReplyHeaderSize + ResultBytes(proc) + 1;
    if (!Procedure(proc).endsInText) return fixed;
    // A GetLog reply is longest with a 200-byte text; any other text may fill the whole packet.
    return proc == fGetLog ? fixed + MaxLogText : Maxbc + 1;
}

uint32_t NeededBytes(ERPCt proc, Bytes r) {
    const uint32_t fixed = ResultBytes(proc);
    // With fewer bytes than the fixed part, the length word has not arrived. So it is not read,
    // and the fixed size is reported as still missing.
    if (r.size() < fixed) return fixed;
    if (!Procedure(proc).endsInText) return fixed;
    const uint32_t len = get32(r, fixed - 4); // the text's length word ends the fixed part
    if (proc == fGetLog) return fixed + (len > MaxLogText ? 0 : len);
    // Capping the length keeps the sum from wrapping: a length of FFFFFFFF still asks for more
    // than any packet holds, not for a small count.
    return fixed + std::min<uint32_t>(len, Maxbc + 1); // beyond any packet
}

EStatus Verdict(ERPCt proc, const TPack& p) {
    if (p.st != ok) return p.st;
    // A frame too short even for the header and the checksum gets no results at all.
    if (p.bc < ReplyHeaderSize + 1u) return bcerror;
    const Bytes r = ResultsOf(p);
    return r.size() < NeededBytes(proc, r) ? bcerror : ok;
}

EStatus HeaderVerdict(const TPack& p, QString& why) {
    const size_t n = std::min<size_t>(p.bc, Maxbc + 1) - (p.bc > 0 ? 1 : 0); // without the checksum byte
    const auto word = [&p, n](size_t at) -> std::optional<uint32_t> {
        // A word that did not arrive comes back absent rather than being read past the packet. A
        // missing message type, reply status or accept status counts as no objection, and the
        // length is left to Verdict.
        if (at + 4 > n) return std::nullopt;
        return qFromBigEndian<uint32_t>(p.user + at);
    };
    const auto range = [&word](size_t at) {
        const auto low = word(at), high = word(at + 4);
        return low && high ? QStringLiteral(" %1 to %2").arg(*low).arg(*high) : QString();
    };
    const QString lead = QStringLiteral("reply header: ");
    if (const auto mtype = word(4); mtype && *mtype != REPLY) {
        why = lead + QStringLiteral("message type %1, not a reply").arg(*mtype);
        return cmderror;
    }
    const auto replyStat = word(8);
    // The message type is at 4 and the reply status at 8. An accepted reply's accept status is at
    // 16 and a denied one's reject status at 12. Each mismatch range follows its status as two
    // words.
    if (!replyStat || *replyStat == MSG_ACCEPTED) {
        const auto acceptStat = word(16);
        if (!acceptStat || *acceptStat == SUCCESS) return ok;
        if (*acceptStat == PROG_MISMATCH) {
            why = lead + QStringLiteral("program version mismatch: the tracker serves versions") + range(20);
            return verserror;
        }
        why = lead +
              QStringLiteral("the tracker did not carry out the call: accept status %1").arg(*acceptStat);
        return cmderror;
    }
    if (*replyStat == MSG_DENIED) {
        const auto rejectStat = word(12);
        if (rejectStat && *rejectStat == RPC_MISMATCH) {
            why = lead +
                  QStringLiteral("the tracker denied the call: RPC version mismatch, it takes versions") +
                  range(16);
            return verserror;
        }
        if (rejectStat && *rejectStat == AUTH_ERROR) {
            const auto auth = word(16);
            why = lead + QStringLiteral("the tracker denied the call: authentication error") +
                  (auth ? QStringLiteral(" %1").arg(*auth) : QString());
            return cmderror;
        }
        why = lead + QStringLiteral("the tracker denied the call") +
              (rejectStat ? QStringLiteral(": reject status %1").arg(*rejectStat) : QString());
        return cmderror;
    }
    why = lead + QStringLiteral("reply status %1, neither accepted nor denied").arg(*replyStat);
    return cmderror;
}

QString Text(Bytes r, size_t at, uint32_t count) {
    if (at >= r.size()) return {};
    // The text is cut to what arrived, then at the first zero byte: count 10 with 6 bytes left
    // reads 6, and the bytes A B 0 C give "AB".
    const size_t len = std::min<size_t>(count, r.size() - at);
    const char* text = reinterpret_cast<const char*>(r.data() + at);
    const size_t end = static_cast<size_t>(std::find(text, text + len, '\0') - text);
    return QString::fromLatin1(text, static_cast<qsizetype>(end));
}

bool WhoAmI(Bytes r, uint32_t& v, QString& s) {
    if (!holds(r, fWhoAmI)) return false;
    v = get32(r, 0);
    // The word at 4 is the text's length and the text starts at 8; Text clamps it to what arrived.
    s = Text(r, 8, get32(r, 4));
    return true;
}

bool GetROMP(Bytes r, TIROM& irom, uint32_t& romstatus) {
    if (!holds(r, fGetROMP)) return false;
    // The record is filled byte for byte, and the status word follows right after it.
    std::memcpy(&irom, r.data(), IROMSize);
    romstatus = get32(r, IROMSize);
    return true;
}

bool Word(Bytes r, uint32_t& w) {
    if (r.size() < 4) return false;
    w = get32(r, 0);
    return true;
}

bool GetDateTime(Bytes r, TRTC& dati) {
    if (!holds(r, fGetDateTime)) return false;
    uint32_t* fields[] = {&dati.yy, &dati.mm, &dati.dd, &dati.ho, &dati.mi, &dati.se, &dati.dw};
    for (size_t i = 0; i < 7; ++i)
        *fields[i] = get32(r, 4 * i);
    return true;
}

bool GetMode(Bytes r, Emode& mode, Esubm& subm) {
    if (!holds(r, fGetMode)) return false;
    mode = static_cast<Emode>(r[0]); // the lowest byte of each word
    subm = static_cast<Esubm>(r[4]);
    return true;
}

bool GetPos(Bytes r, Emode& mode, Esubm& subm, Single4& trg, Single4& pos, Int4& raw, uint32_t& flg) {
    // Mode and submode words sit at 0 and 4, with only the low byte taken. Four floats of target
    // start at 8 and four of position at 24. Four signed raw words start at 40, and the flags are
    // at 56.
    if (!holds(r, fGetPos)) return false;
    mode = static_cast<Emode>(r[0]);
    subm = static_cast<Esubm>(r[4]);
    for (size_t i = 0; i < 4; ++i) {
        trg[i] = getF(r, 8 + 4 * i);
        pos[i] = getF(r, 24 + 4 * i);
        raw[i] = getI(r, 40 + 4 * i);
    }
    flg = get32(r, 56);
    return true;
}

bool GetSun(Bytes r, std::array<float, 4>& q) {
    if (!holds(r, fGetSun)) return false;
    for (size_t i = 0; i < 4; ++i)
        q[i] = getF(r, 4 * i);
    return true;
}

bool SetMem(Bytes r, uint32_t& adr, int32_t& n, int32_t& bytes) {
    if (!holds(r, fSetMem)) return false;
    adr = get32(r, 0);
    n = getI(r, 4);
    bytes = getI(r, 8);
    return true;
}

bool FindZero(Bytes r, int32_t& ercode) {
    if (!holds(r, fFindZero)) return false;
    ercode = getI(r, 0);
    return true;
}

bool GetLog(Bytes r, QString& s) {
    if (!holds(r, fGetLog)) return false;
    uint32_t len = get32(r, 0);
    // This is the same cut as in NeededBytes: an oversized length gives an empty text, not a reply
    // judged short.
    if (len > MaxLogText) len = 0;
    s = Text(r, 4, len);
    return true;
}

bool GetADC(Bytes r, std::array<float, 8>& sigs) {
    if (!holds(r, fGetADC)) return false;
    for (size_t i = 0; i < 8; ++i)
        sigs[i] = getF(r, 4 * i);
    return true;
}

bool SetLogMode(Bytes r, TRemoteLevel& logwas) {
    if (!holds(r, fSetLogMode)) return false;
    logwas = static_cast<TRemoteLevel>(r[0]);
    return true;
}

} // namespace Replies

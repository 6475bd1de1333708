// One operation per remote procedure: arguments after the call header,
// results from byte 20 of the reply, every value little-endian. Results are
// read only from bytes that arrived (Replies).
#include "rpc/RPC.h"
#include "rpc/Replies.h"

#include <QtEndian>
#include <cstring>

namespace {
// Writes v as four little-endian bytes at p and moves p past them, so successive calls lay the
// arguments end to end in the order they are made.
void put32(uint8_t*& p, uint32_t v) {
    qToLittleEndian<uint32_t>(v, p);
    p += 4;
}
// The float goes out as its IEEE bit pattern in one word: 1.0f is sent as the bytes 00 00 80 3F.
void putF(uint8_t*& p, float v) { put32(p, std::bit_cast<uint32_t>(v)); }
} // namespace

// The identity is cleared before the status is looked at. It holds a value only after an ok reply
// whose results were whole. On any other status v stays as it was and s says there was no answer.
EStatus TRemote::WhoAmI(uint32_t& v, QString& s) {
    if (!startCall(fWhoAmI)) return rpending;
    DoIO();
    m_identity = {};
    if (RPack.st != ok) {
        s = QStringLiteral("no answer");
        return RPack.st;
    }
    if (Replies::WhoAmI(Results(), v, s)) m_identity = {s, PortName()};
    return RPack.st;
}

EStatus TRemote::SetROMP(const TIROM& irom) {
    // startCall gives the write position after the call header, or null. On null nothing is sent
    // and rpending is returned at once.
    uint8_t* p = startCall(fSetROMP);
    if (!p) return rpending;
    // The record goes out byte for byte as it lies in memory, with no per-field conversion to
    // little-endian.
    std::memcpy(p, &irom, IROMSize);
    DoIO();
    return RPack.st;
}

EStatus TRemote::GetROMP(TIROM& irom, uint32_t& romstatus) {
    if (!startCall(fGetROMP)) return rpending;
    DoIO();
    // The reader's result is not checked. With too few result bytes, irom and romstatus keep their
    // earlier values while the link status is still returned.
    Replies::GetROMP(Results(), irom, romstatus);
    return RPack.st;
}

EStatus TRemote::ROMPrw(uint32_t write, uint32_t& error) {
    uint8_t* p = startCall(fROMPrw);
    if (!p) return rpending;
    put32(p, write);
    DoIO();
    Replies::Word(Results(), error);
    return RPack.st;
}

EStatus TRemote::SetDateTime(const TRTC& dati) {
    uint8_t* p = startCall(fSetDateTime);
    if (!p) return rpending;
    // Seven words go out in the order GetDateTime reads them back; changing the order on one side
    // swaps fields on the other.
    for (uint32_t w : {dati.yy, dati.mm, dati.dd, dati.ho, dati.mi, dati.se, dati.dw}) put32(p, w);
    DoIO();
    return RPack.st;
}

EStatus TRemote::GetDateTime(TRTC& dati) {
    if (!startCall(fGetDateTime)) return rpending;
    DoIO();
    Replies::GetDateTime(Results(), dati);
    return RPack.st;
}

EStatus TRemote::SetMode(uint32_t mode, uint32_t& err) {
    uint8_t* p = startCall(fSetMode);
    if (!p) return rpending;
    put32(p, mode);
    DoIO();
    Replies::Word(Results(), err);
    return RPack.st;
}

EStatus TRemote::GetMode(Emode& mode, Esubm& subm) {
    if (!startCall(fGetMode)) return rpending;
    DoIO();
    Replies::GetMode(Results(), mode, subm);
    return RPack.st;
}

EStatus TRemote::SetPos(Ecosys cosys, float p1, float p2, uint32_t& err) {
    uint8_t* p = startCall(fSetPos);
    if (!p) return rpending;
    // The coordinate system goes as a whole word, then the two positions as float bit patterns: 12
    // argument bytes in all.
    put32(p, cosys);
    putF(p, p1);
    putF(p, p2);
    DoIO();
    Replies::Word(Results(), err);
    return RPack.st;
}

EStatus TRemote::GetPos(Emode& mode, Esubm& subm, Single4& trg, Single4& pos, Int4& raw, uint32_t& flg) {
    if (!startCall(fGetPos)) return rpending;
    DoIO();
    Replies::GetPos(Results(), mode, subm, trg, pos, raw, flg);
    return RPack.st;
}

EStatus TRemote::GetSun(std::array<float, 4>& q) {
    if (!startCall(fGetSun)) return rpending;
    DoIO();
    Replies::GetSun(Results(), q);
    return RPack.st;
}

EStatus TRemote::GetMem(uint32_t adr, uint32_t n, uint32_t& bytes) {
    uint8_t* p = startCall(fGetMem);
    if (!p) return rpending;
    put32(p, adr);
    put32(p, n);
    DoIO();
    Replies::Word(Results(), bytes);
    return RPack.st;
}

// All three are in-out: they are sent as arguments and, when the reply's results are whole,
// overwritten by the values it carries. A negative count goes as its two's-complement word, so -1
// is sent as FF FF FF FF.
EStatus TRemote::SetMem(uint32_t& adr, int32_t& n, int32_t& bytes) {
    uint8_t* p = startCall(fSetMem);
    if (!p) return rpending;
    put32(p, adr);
    put32(p, static_cast<uint32_t>(n));
    put32(p, static_cast<uint32_t>(bytes));
    DoIO();
    Replies::SetMem(Results(), adr, n, bytes);
    return RPack.st;
}

EStatus TRemote::FindZero(int32_t search, int32_t& ercode) {
    uint8_t* p = startCall(fFindZero);
    if (!p) return rpending;
    put32(p, static_cast<uint32_t>(search));
    DoIO();
    Replies::FindZero(Results(), ercode);
    return RPack.st;
}

EStatus TRemote::ChkAxis(uint32_t& axisstatus) {
    if (!startCall(fChkAxis)) return rpending;
    DoIO();
    Replies::Word(Results(), axisstatus);
    return RPack.st;
}

EStatus TRemote::GetLog(int32_t n, QString& s) {
    uint8_t* p = startCall(fGetLog);
    if (!p) return rpending;
    put32(p, static_cast<uint32_t>(n));
    DoIO();
    Replies::GetLog(Results(), s);
    return RPack.st;
}

// Only the link status comes back; no results are read.
EStatus TRemote::RunMotors(int32_t flag, int32_t pamot, int32_t samot) {
    uint8_t* p = startCall(fRunMot);
    if (!p) return rpending;
    put32(p, static_cast<uint32_t>(flag));
    put32(p, static_cast<uint32_t>(pamot));
    put32(p, static_cast<uint32_t>(samot));
    DoIO();
    return RPack.st;
}

EStatus TRemote::GetADC(ESig sigmode, std::array<float, 8>& sigs) {
    uint8_t* p = startCall(fGetADC);
    if (!p) return rpending;
    put32(p, sigmode);
    DoIO();
    Replies::GetADC(Results(), sigs);
    return RPack.st;
}

// logwas is set only when the results are whole, from the low byte of the reply's first word.
EStatus TRemote::SetLogMode(TRemoteLevel lognew, TRemoteLevel& logwas) {
    uint8_t* p = startCall(fSetLogMode);
    if (!p) return rpending;
    put32(p, lognew);
    DoIO();
    Replies::SetLogMode(Results(), logwas);
    return RPack.st;
}

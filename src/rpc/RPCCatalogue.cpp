// One operation per remote procedure: arguments after the call header,
// results from byte 20 of the reply, every value little-endian.
#include "RPC.h"

#include <QtEndian>
#include <cstring>

namespace {
void put32(uint8_t*& p, uint32_t v) {
    qToLittleEndian<uint32_t>(v, p);
    p += 4;
}
void putF(uint8_t*& p, float v) { put32(p, std::bit_cast<uint32_t>(v)); }
uint32_t get32(const uint8_t* r, int at) { return qFromLittleEndian<uint32_t>(r + at); }
int32_t getI(const uint8_t* r, int at) { return static_cast<int32_t>(get32(r, at)); }
float getF(const uint8_t* r, int at) { return std::bit_cast<float>(get32(r, at)); }
} // namespace

EStatus TRemote::WhoAmI(uint32_t& v, QString& s) {
    if (!begin(fWhoAmI, 0)) return rpending;
    const uint8_t* r = DoIO();
    if (RPack.st != ok) {
        s = QStringLiteral("no answer");
        return RPack.st;
    }
    v = get32(r, 0);
    s = ResultText(8, get32(r, 4));
    return RPack.st;
}

EStatus TRemote::SetROMP(const TIROM& irom) {
    uint8_t* p = begin(fSetROMP, IROMSize);
    if (!p) return rpending;
    std::memcpy(p, &irom, IROMSize);
    DoIO();
    return RPack.st;
}

EStatus TRemote::GetROMP(TIROM& irom, uint32_t& romstatus) {
    if (!begin(fGetROMP, 0)) return rpending;
    const uint8_t* r = DoIO();
    std::memcpy(&irom, r, IROMSize);
    romstatus = get32(r, IROMSize);
    return RPack.st;
}

EStatus TRemote::ROMPrw(uint32_t write, uint32_t& error) {
    uint8_t* p = begin(fROMPrw, 4);
    if (!p) return rpending;
    put32(p, write);
    error = get32(DoIO(), 0);
    return RPack.st;
}

EStatus TRemote::SetDateTime(const TRTC& dati) {
    uint8_t* p = begin(fSetDateTime, sizeof(TRTC));
    if (!p) return rpending;
    for (uint32_t w : {dati.yy, dati.mm, dati.dd, dati.ho, dati.mi, dati.se, dati.dw}) put32(p, w);
    DoIO();
    return RPack.st;
}

EStatus TRemote::GetDateTime(TRTC& dati) {
    if (!begin(fGetDateTime, 0)) return rpending;
    const uint8_t* r = DoIO();
    uint32_t* fields[] = {&dati.yy, &dati.mm, &dati.dd, &dati.ho, &dati.mi, &dati.se, &dati.dw};
    for (int i = 0; i < 7; ++i) *fields[i] = get32(r, 4 * i);
    return RPack.st;
}

EStatus TRemote::SetMode(uint32_t mode, uint32_t& err) {
    uint8_t* p = begin(fSetMode, 4);
    if (!p) return rpending;
    put32(p, mode);
    err = get32(DoIO(), 0);
    return RPack.st;
}

EStatus TRemote::GetMode(Emode& mode, Esubm& subm) {
    if (!begin(fGetMode, 0)) return rpending;
    const uint8_t* r = DoIO();
    mode = static_cast<Emode>(r[0]);
    subm = static_cast<Esubm>(r[4]);
    return RPack.st;
}

EStatus TRemote::SetPos(Ecosys cosys, float p1, float p2, uint32_t& err) {
    uint8_t* p = begin(fSetPos, 12);
    if (!p) return rpending;
    put32(p, cosys);
    putF(p, p1);
    putF(p, p2);
    err = get32(DoIO(), 0);
    return RPack.st;
}

EStatus TRemote::GetPos(Emode& mode, Esubm& subm, Single4& trg, Single4& pos, Int4& raw, uint32_t& flg) {
    if (!begin(fGetPos, 0)) return rpending;
    const uint8_t* r = DoIO();
    mode = static_cast<Emode>(r[0]);
    subm = static_cast<Esubm>(r[4]);
    for (int i = 0; i < 4; ++i) {
        trg[i] = getF(r, 8 + 4 * i);
        pos[i] = getF(r, 24 + 4 * i);
        raw[i] = getI(r, 40 + 4 * i);
    }
    flg = get32(r, 56);
    return RPack.st;
}

EStatus TRemote::GetSun(std::array<float, 4>& q) {
    if (!begin(fGetSun, 0)) return rpending;
    const uint8_t* r = DoIO();
    for (int i = 0; i < 4; ++i) q[i] = getF(r, 4 * i);
    return RPack.st;
}

EStatus TRemote::GetMem(uint32_t adr, uint32_t n, uint32_t& bytes) {
    uint8_t* p = begin(fGetMem, 8);
    if (!p) return rpending;
    put32(p, adr);
    put32(p, n);
    bytes = get32(DoIO(), 0);
    return RPack.st;
}

EStatus TRemote::SetMem(uint32_t& adr, int32_t& n, int32_t& bytes) {
    uint8_t* p = begin(fSetMem, 12);
    if (!p) return rpending;
    put32(p, adr);
    put32(p, static_cast<uint32_t>(n));
    put32(p, static_cast<uint32_t>(bytes));
    const uint8_t* r = DoIO();
    adr = get32(r, 0);
    n = getI(r, 4);
    bytes = getI(r, 8);
    return RPack.st;
}

EStatus TRemote::FindZero(int32_t search, int32_t& ercode) {
    uint8_t* p = begin(fFindZero, 4);
    if (!p) return rpending;
    put32(p, static_cast<uint32_t>(search));
    ercode = getI(DoIO(), 0);
    return RPack.st;
}

EStatus TRemote::ChkAxis(uint32_t& axisstatus) {
    if (!begin(fChkAxis, 0)) return rpending;
    axisstatus = get32(DoIO(), 0);
    return RPack.st;
}

EStatus TRemote::GetLog(int32_t n, QString& s) {
    uint8_t* p = begin(fGetLog, 4);
    if (!p) return rpending;
    put32(p, static_cast<uint32_t>(n));
    const uint8_t* r = DoIO();
    uint32_t len = get32(r, 0);
    if (len > 200) len = 0;
    s = ResultText(4, len);
    return RPack.st;
}

EStatus TRemote::RunMotors(int32_t flag, int32_t pamot, int32_t samot) {
    uint8_t* p = begin(fRunMot, 12);
    if (!p) return rpending;
    put32(p, static_cast<uint32_t>(flag));
    put32(p, static_cast<uint32_t>(pamot));
    put32(p, static_cast<uint32_t>(samot));
    DoIO();
    return RPack.st;
}

EStatus TRemote::GetADC(ESig sigmode, std::array<float, 8>& sigs) {
    uint8_t* p = begin(fGetADC, 4);
    if (!p) return rpending;
    put32(p, sigmode);
    const uint8_t* r = DoIO();
    for (int i = 0; i < 8; ++i) sigs[i] = getF(r, 4 * i);
    return RPack.st;
}

EStatus TRemote::SetLogMode(TRemoteLevel lognew, TRemoteLevel& logwas) {
    uint8_t* p = begin(fSetLogMode, 4);
    if (!p) return rpending;
    put32(p, lognew);
    logwas = static_cast<TRemoteLevel>(DoIO()[0]);
    return RPack.st;
}

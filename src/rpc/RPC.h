#pragma once
// Remote procedure calls to the tracker: the call header, one exchange at a
// time with a 100 ms time-out and one retry, and one operation per procedure.

#include "../common/AT91def.h"
#include "../params/IROM.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TCIF;
class TUtil;

enum ERPCt : uint8_t {
    fWhoAmI, fSetROMP, fGetROMP, fROMPrw, fSetDateTime, fGetDateTime, fSetMode, fGetMode, fSetPos, fGetPos,
    fGetSun, fGetMem, fSetMem, fFindZero, fChkZero, fChkAxis, fGetLog, fRunMot, fGetADC, fSetLogMode
};

enum msg_type : uint32_t { CALL, REPLY };
enum reply_stat : uint32_t { MSG_ACCEPTED, MSG_DENIED };
enum accept_stat : uint32_t { SUCCESS, PROG_MISMATCH };
enum reject_stat : uint32_t { RPC_MISMATCH, AUTH_ERROR };
enum auth_stat : uint32_t {
    AUTH_OK, AUTH_BADCRED, AUTH_REJECTEDCRED, AUTH_BADVERF, AUTH_REJECTEDVERF, AUTH_TOOWEAK, AUTH_INVALIDRESP,
    AUTH_FAILED
};

constexpr uint32_t RPROG = 0x23456789;
constexpr uint32_t AUTH_NONE = 0;
constexpr uint32_t RPC_XID = 0x11223344;
constexpr uint32_t RPC_VERS = 2;
constexpr uint32_t RPROG_VERS = 100;
constexpr int CallHeaderSize = 32;
constexpr int ReplyHeaderSize = 20;

class TRemote {
public:
    TRemote(TCIF& cif, TUtil& util);

    TPack SPack;               // the call being sent
    TPack RPack;               // the last packet received
    EStatus RxStatus = ok;     // state of the current exchange
    bool NoEvent = true;       // true until bound to the link's packet callback

    const TPack& Sent() const { return SPack; }
    const TPack& Recvd() const { return RPack; }

    // Writes the call header for callproc; returns the place of the arguments.
    uint8_t* call0(ERPCt callproc);
    static uint8_t* inv(uint8_t* strp, uint32_t n);
    // One exchange for SPack; returns the place of the results (status in RPack.st).
    // Returns nullptr, sending nothing, when another exchange is waiting.
    uint8_t* DoIO();
    void OnPack(EStatus st, uint32_t& n, const uint8_t* b);
    void OnSignalTimeout();

    // True while an exchange waits for its reply.
    bool Busy() const { return m_waiting; }
    // Ends a waiting exchange at once with rtimeout (the program is closing).
    void Abandon();
    // Told the status of every exchange once it has ended and the engine is free again.
    void addExchangeListener(std::function<void(EStatus)> listener) { m_listeners.push_back(std::move(listener)); }

    // The catalogue. Every operation returns the exchange's status; check it first.
    // After a failed exchange the out-values are whatever the reply buffer gives
    // (the previous reply's bytes, or the values as they were): they are not results.
    EStatus WhoAmI(uint32_t& v, QString& s);
    EStatus SetROMP(const TIROM& irom);
    EStatus GetROMP(TIROM& irom, uint32_t& romstatus);
    EStatus ROMPrw(uint32_t write, uint32_t& error);
    EStatus SetDateTime(const TRTC& dati);
    EStatus GetDateTime(TRTC& dati);
    EStatus SetMode(uint32_t mode, uint32_t& err);
    EStatus GetMode(Emode& mode, Esubm& subm);
    EStatus SetPos(Ecosys cosys, float p1, float p2, uint32_t& err);
    EStatus GetPos(Emode& mode, Esubm& subm, Single4& trg, Single4& pos, Int4& raw, uint32_t& flg);
    EStatus GetSun(std::array<float, 4>& q);
    EStatus GetMem(uint32_t adr, uint32_t n, uint32_t& bytes);
    EStatus SetMem(uint32_t& adr, int32_t& n, int32_t& bytes);
    EStatus FindZero(int32_t search, int32_t& ercode);
    EStatus ChkAxis(uint32_t& axisstatus);
    EStatus GetLog(int32_t n, QString& s);
    EStatus RunMotors(int32_t flag, int32_t pamot, int32_t samot);
    EStatus GetADC(ESig sigmode, std::array<float, 8>& sigs);
    EStatus SetLogMode(TRemoteLevel lognew, TRemoteLevel& logwas);

    // Results of the last exchange, bounded by the bytes that arrived.
    // A text of `count` bytes at results offset `at`, cut at a zero byte and at the reply's end.
    QString ResultText(int at, uint32_t count) const;

private:
    // Starts a call with `argBytes` argument bytes; nullptr when refused (an exchange waits).
    uint8_t* begin(ERPCt proc, uint32_t argBytes);
    // The exchange itself: send, wait, retry once after a time-out.
    uint8_t* exchange();

    std::vector<std::function<void(EStatus)>> m_listeners;

    TCIF& CIF;
    TUtil& Util;
    bool m_waiting = false;
    bool m_abandoned = false;
};

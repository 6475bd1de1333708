#pragma once
// Remote procedure calls to the tracker: the call header, one exchange at a
// time with a time-out that follows the line (100 ms and the bytes' time on it,
// see TCIF::ReplyWaitMs) and one retry, and one operation per procedure.

#include "common/AT91def.h"
#include "params/IROM.h"
#include "rpc/Procedures.h"
#include "rpc/TransactionIds.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class TCIF;
class TUtil;

enum msg_type : uint32_t { CALL, REPLY };
enum reply_stat : uint32_t { MSG_ACCEPTED, MSG_DENIED };
enum accept_stat : uint32_t { SUCCESS, PROG_MISMATCH };
enum reject_stat : uint32_t { RPC_MISMATCH, AUTH_ERROR };
enum auth_stat : uint32_t {
    AUTH_OK,
    AUTH_BADCRED,
    AUTH_REJECTEDCRED,
    AUTH_BADVERF,
    AUTH_REJECTEDVERF,
    AUTH_TOOWEAK,
    AUTH_INVALIDRESP,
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
    // Binds to the link at once: its received frames, the moment a frame has left, its
    // reply time for each call and the loss of its port. Calls go out through it.
    TRemote(TCIF& cif, TUtil& util);

    TPack SPack;           // the call being sent
    TPack RPack;           // the last packet received
    EStatus RxStatus = ok; // state of the current exchange

    // The time the last call waited (or waits) for its reply before it was sent again (once)
    // or failed: the link's reply wait for its procedure's longest reply.
    int replyTimeout() const { return m_waitMs; }
    bool replyTimerActive() const { return ReadTimer.isActive(); }

    const TPack& Sent() const { return SPack; }
    const TPack& Recvd() const { return RPack; }

    // Writes the call header for callproc; returns the place of the arguments.
    uint8_t* call0(ERPCt callproc);
    static uint8_t* inv(uint8_t* strp, uint32_t n);
    // One exchange for SPack; returns the place of the results (status in RPack.st).
    // Returns nullptr, sending nothing, when another exchange is waiting.
    //
    // The reply is the first good frame that arrives after the call went out and is neither
    // the call itself (a half-duplex line echoes it) nor, right after a retried exchange, that
    // exchange's late second reply. Frames that arrived before the call was sent, and frames
    // after the reply, answer nothing. A good frame whose results are shorter than the
    // procedure needs (a text: as many bytes as its length word counts) ends the exchange with
    // bcerror; longer replies are fine. Each call after the first on a connection carries a
    // transaction id of its own (TransactionIds): once the tracker is seen to echo ids, only a
    // frame with the call's id is its reply, and its header must say accepted and carried out
    // (else cmderror or verserror, ReplyFault() says why). Of a tracker not known to echo the
    // header is not examined.
    uint8_t* DoIO();
    void OnPack(EStatus st, uint32_t n, const uint8_t* b);
    void OnSignalTimeout();

    // True when a frame of the last exchange went out whole, also when the port's not-open
    // error then cut that exchange short: the port was lost after the call was sent (the
    // exchange then raises EPortLostAfterCall, of the not-open error's kind, as soon as the
    // link reports the loss).
    bool CallWentOut() const { return m_wentOut; }

    // Whether the tracker on this connection is known to echo transaction ids.
    TransactionIds::Peer XidPeer() const { return m_ids.peer(); }
    // True when the last exchange sent its call a second time: a call that changes the tracker
    // may then have been carried out twice, and a value from before it may be its own.
    bool Retried() const { return m_retried; }
    // Exchanges that change the tracker, sent their call a second time and got a good reply,
    // since the engine was made.
    quint64 RetriedChanges() const { return m_retriedChanges; }
    // The last of them, as sent.
    const TPack& LastRetriedChange() const { return m_lastRetriedChange; }
    // What the reply header said when the last exchange ended with cmderror or verserror.
    const QString& ReplyFault() const { return m_replyFault; }

    // True while an exchange waits for its reply.
    bool Busy() const { return m_waiting; }
    // Ends a waiting exchange at once with rtimeout (the program is closing).
    void Abandon();
    // Told the status of every exchange once it has ended and the engine is free again.
    void addExchangeListener(std::function<void(EStatus)> listener) {
        m_listeners.push_back(std::move(listener));
    }

    // The catalogue. Every operation returns the exchange's status; check it first.
    // After a failed exchange the out-values are whatever the reply buffer gives
    // (the previous reply's bytes, or the values as they were): they are not results.
    // No out-value is ever read from bytes that did not arrive: after bcerror, and
    // whenever the last packet is too short for them, they stay as they were.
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

    // The tracker as its last WhoAmI named it and the port it answered on; the text is
    // empty until a WhoAmI succeeds and after one that failed.
    struct Identity {
        QString text;
        QString port;
    };
    const Identity& LastIdentity() const { return m_identity; }
    // The port the link works on now.
    QString PortName() const;

    // Results of the last exchange, bounded by the bytes that arrived.
    // A text of `count` bytes at results offset `at`, cut at a zero byte and at the reply's end.
    QString ResultText(int at, uint32_t count) const;
    // The results of the last packet received: the bytes after its header, without the checksum.
    std::span<const uint8_t> Results() const;

    // After a retried exchange the other attempt's reply may still come. The next call waits
    // up to this many of that exchange's reply time-outs (from its end), and no longer than
    // MaxStrayWaitMs (a time-out of seconds fixed by the port name), for it before it is sent ...
    static constexpr int StrayWaitTimeouts = 2;
    static constexpr int MaxStrayWaitMs = 2000;
    // ... and until this many after, a frame of that reply's length is set aside as it, unless
    // this call's own reply has that very length: then the wire cannot tell them apart. To a
    // call of the same procedure whose reply ends in a text, only a frame with the results of
    // the reply taken is that late reply, and to the very same call it is as good as its own.
    static constexpr int StrayWindowTimeouts = 10;

    // The reply wait starts when the call has left; a call that cannot leave (a line held by
    // flow control, a gateway that takes nothing) waits this long for that, then times out.
    static constexpr int MaxLeaveWaitMs = 5000;

private:
    // Starts a call with the procedure's argument bytes; nullptr when refused (an exchange waits).
    uint8_t* startCall(ERPCt proc);
    // The exchange itself: send, wait, retry once after a time-out.
    uint8_t* exchange();
    // One attempt's frame to the link; false when it did not go out whole.
    bool sendCall();
    // Before a call after a retried exchange: lets that exchange's late reply come first.
    void awaitStrayReplies();
    // A frame that arrived while a call waits but is not its reply.
    bool isEcho(uint32_t n, const uint8_t* b) const;
    // True when a frame of another length than this call's reply is byte for byte one taken
    // before as the reply to another procedure: a copy (a duplicate, a reply a gateway kept), of
    // a tracker whose ids cannot tell it.
    bool isCopyOfAnotherReply(uint32_t n, const uint8_t* b) const;
    // True, and no longer expected, when a frame that came while a call waits is taken for a
    // retried exchange's late reply.
    bool takeStrayReply(uint32_t n, const uint8_t* b);
    // Remembers what a retried exchange, which sent `sent` frames, may still receive.
    void noteRetried(int sent);
    void forgetStrayReplies(qint64 now);
    // Takes a frame as the call's reply: its verdict, from the header too when it can be trusted.
    void takeReply(EStatus st, uint32_t n, const uint8_t* b, bool headerTrusted);
    // Takes a frame of a tracker not known to echo ids as the call's reply.
    void takeUntold(const uint8_t* b, uint32_t n);
    // Takes the frame held (m_held) as the call's reply.
    void takeHeld();
    // Sets the transaction id into the call's header.
    void setXid(uint32_t xid);

    std::vector<std::function<void(EStatus)>> m_listeners;

    TCIF& CIF;
    TUtil& Util;
    QTimer ReadTimer; // ends the wait for a reply
    bool m_waiting = false;
    bool m_abandoned = false;
    bool m_replyWanted = false; // a call has gone out and waits for its reply
    bool m_wentOut = false;     // a frame of the last exchange went out whole
    bool m_portLost = false;    // the link lost its port while the call waited
    int m_waitMs = 0;           // the reply wait of the current (or last) call
    qint64 m_receivedMark = 0;  // the link's bytes received, when the wait was last looked at
    int m_extendedMs = 0;       // the wait made longer by bytes that shared the line
    int m_leaveWaitMs = 0;      // waited so far for the call to leave
    ERPCt m_proc = fWhoAmI;     // the procedure of the call being made
    uint32_t m_ownCount = 0; // the byte count of its reply when it carries just its results, 0 when unknown
    int m_framesTaken = 0;   // frames taken as the reply during this exchange
    int m_attemptFrames = 0; // frames that came while the current attempt waited
    int m_foreignFrames = 0; // frames with another call's id set aside during this exchange
    TransactionIds::Taken m_attemptTaken = TransactionIds::Taken::Nothing; // by the current attempt
    TransactionIds m_ids;
    // The first doubtful frame (see TransactionIds::Frame), taken at the end of the attempt's
    // wait unless one with the attempt's id comes first.
    std::optional<std::vector<uint8_t>> m_held;
    bool m_retried = false;
    quint64 m_retriedChanges = 0;
    TPack m_lastRetriedChange{};
    QString m_replyFault;
    uint32_t m_setAsideCount = 0; // the byte count of a frame set aside as a late reply during it
    // A reply that a retried exchange may still receive.
    struct StrayReply {
        uint32_t count;               // its byte count, 0 when unknown
        ERPCt proc;                   // of the call it answers
        std::vector<uint8_t> call;    // the call it answers, as sent
        std::vector<uint8_t> results; // those of the attempt's reply that was taken, when whole
        qint64 until;                 // given up then (m_clock)
    };
    static constexpr size_t MaxStrayReplies = 8;
    // The latest replies taken, with the procedure they answered.
    struct TakenReply {
        ERPCt proc;
        std::vector<uint8_t> bytes;
    };
    std::array<TakenReply, 8> m_recentReplies{};
    size_t m_nextRecent = 0;
    std::vector<StrayReply> m_strays;
    int m_awaited = 0;      // of them, those the next call waits for ...
    qint64 m_waitUntil = 0; // ... until then (m_clock)
    QElapsedTimer m_clock;
    Identity m_identity;
};

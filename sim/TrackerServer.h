#pragma once
// The controller's side of the serial line: reads call frames from a file
// descriptor (the controlling end of a pseudo-terminal, or a connected TCP
// socket), answers each through the model, prints text lines between frames,
// and can misbehave on purpose.

#include "TrackerModel.h"
#include "link/Framing.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

// One misbehaviour of the random fault mix, drawn per reply.
enum class ReplyFault : uint8_t {
    None,
    NoReply,      // the call goes unanswered
    Late,         // the reply is held back 0 to 400 ms
    BadChecksum,  // the reply's checksum is wrong
    CutShort,     // the reply breaks off before its end byte, or is a whole frame that is too short
    TextBefore,   // a text line goes just before the reply
    UnaskedAfter, // an unasked frame of the reply's length follows it at once
    Echo,         // the line echoes the call back before the reply
    // Of a tracker that echoes ids only: what no check of the reply could catch from one that
    // does not (a --fixed-xid tracker draws from the faults above alone, as it always did).
    Duplicate,   // the reply comes once more, 0 to 400 ms later
    RandomFrame, // a well-formed frame of random bytes goes just before the reply
};
constexpr int ReplyFaultCount = 10;
constexpr int FixedXidFaultCount = 8; // the faults above Duplicate
const char* FaultName(ReplyFault fault);

// Which transaction id a reply carries.
enum class XidReply : uint8_t {
    Echo,     // the call's own
    Fixed,    // one constant, fixedXidValue (--fixed-xid: 0x11223344)
    OfCall,   // a constant that equals the id of the line's xidOfCall-th call, as the program
              // counts them (the second drawn at random, each later one higher by one): from the
              // second call on (RPC_XID before)
    Previous, // the id of the call before on the line (the first call: its own)
    Random,   // a new random one each reply
};

struct TrackerFaults {
    double dropShare = 0;          // share of calls that get no reply (0..1)
    bool dropFirst = false;        // no reply to a first attempt; its repetition is answered
    int lateMs = 0;                // each reply is held back this long
    bool badChecksum = false;      // replies carry a wrong checksum
    bool strayFrame = false;       // an unasked frame follows each reply 30 ms later
    bool textInStream = false;     // a text line goes before each reply
    bool cutReply = false;         // replies stop short of their end byte
    bool echo = false;             // the line gives each call back before the reply
    bool headerOnly = false;       // replies are whole frames that end after the header
    bool romDrift = false;         // SetROMP keeps the block with its serial number one higher
    bool hangUpOnWrite = false;    // SetROMP: the block is taken, then the line breaks without a reply
    bool hangUpAfterWrite = false; // SetROMP is taken and answered; the line breaks at the next call
    bool fixedXid = false;         // replies carry RPC_XID whatever the call's transaction id (no echo)
    XidReply xidReply = XidReply::Echo; // unless fixedXid
    uint32_t fixedXidValue = 0;
    int xidOfCall = 2;
    // True when replies carry their call's id.
    bool echoesIds() const { return !fixedXid && xidReply == XidReply::Echo; }
    int duplicateLateMs = 0;       // each reply comes once more this long after it (0: never)
    bool foreignFirst = false;     // a reply-like frame with another id and other results goes
                                   // just before each reply
};

// Reads --xid's MODE (echo, fixed:HEX, call:N, previous, random) into faults; false when unreadable.
bool ParseXidReply(const QString& mode, TrackerFaults& faults);

class TrackerServer : public QObject {
    Q_OBJECT
public:
    // fd -1: no line yet (see setFd). The server never closes a descriptor; its owner does.
    TrackerServer(int fd, TrackerModel& model, QObject* parent = nullptr);

    // Serves another line from now on (-1: none; output is then dropped, as on a line with
    // nobody at its end). What was pending for the old line (unsent bytes, a frame half
    // received, late replies still held back) is dropped with it; model, faults and
    // counters stay. The descriptor must be non-blocking.
    void setFd(int fd);
    int fd() const { return m_fd; }

    TrackerFaults faults;
    // The pace of a real line, both ways: every byte written (replies, text) takes 10 bit
    // times at `baud` (8N1), one after another, so a reply is complete only when its last byte
    // would be; and every byte read counts as arrived only 10 bit times after the one before,
    // so a call is taken when its last byte would be through. 0: bytes go at once.
    void setPaceBaud(int baud);
    int paceBaud() const { return m_paceBaud; }
    int callsReceived = 0;
    int repliesSent = 0;
    int unaskedSent = 0; // stray frames written (--stray-frame)

    // Every reply (share 0..1) draws one fault of the mix, all faults alike, from `seed` and
    // the call's number: the same seed repeats the same run.
    void setFaultMix(double share, quint32 seed);
    double faultShare() const { return m_mixShare; }

    // What went out for each reply and unasked frame, for a run that checks its results:
    // with tagReplies on, bytes 12..15 of every frame's header (the verifier, which the
    // program does not examine) carry its number here, counted from 1.
    struct SentReply {
        int call; // callsReceived when it was made
        ReplyFault fault;
        int size; // payload bytes of the whole reply, before any fault shortened it
    };
    bool tagReplies = false;
    QList<SentReply> sent;

signals:
    // The far end closed the line (a TCP client went away) or the line broke; the server no
    // longer reads it. The owner of the descriptor closes it.
    void lineClosed();

public:
    // Prints one text line (CR LF appended) between frames.
    void print(const QByteArray& line);
    // Status lines: every second at the extensive level, every 5 s at the short level.
    void startStatusOutput();
    // The reply payload (20-byte header and the results) for one call payload; empty when the
    // procedure is unknown.
    QByteArray answer(const QByteArray& call);

private:
    void readable();
    void writable();
    void queue(const QByteArray& bytes);
    void onCall(const QByteArray& call);
    void typed(uint8_t c);
    void statusTick();
    ReplyFault drawFault();
    // Marks a reply payload with its number when tagging is on.
    void tag(QByteArray& payload, ReplyFault fault);
    // The transaction id of the reply to `call` (a call on the current line).
    uint32_t replyXid(const QByteArray& call);
    // The bytes that go out for one reply under one fault of the mix (empty: none).
    QByteArray withFault(ReplyFault fault, const QByteArray& call, QByteArray reply, int& delayMs);

    // Queues bytes unless the line they were made for has been replaced since.
    void queueFor(quint64 line, const QByteArray& bytes);
    void closed();
    // Bytes that have gone through the paced line by now move to m_out.
    void releasePaced();
    // Received bytes: at once, or on the paced line when it is paced.
    void receive(const char* bytes, qint64 n);
    // Received bytes that have come through the paced line by now go to the receive machine.
    void releaseReceived();

    int m_fd = -1;
    quint64 m_line = 0;        // counts setFd calls: late bytes for an earlier line are dropped
    bool m_broken = false;     // the line closed or broke; nothing more is read or written
    bool m_blockTaken = false; // a SetROMP answered on this line (hangUpAfterWrite)
    TrackerModel& m_model;
    TRxMachine m_rx;
    QSocketNotifier m_readNotifier{QSocketNotifier::Read};
    QSocketNotifier m_writeNotifier{QSocketNotifier::Write};
    QByteArray m_out;
    QByteArray m_lastDropped;
    uint32_t m_prevXid = 0;    // the id of the line's call before
    bool m_anyCall = false;    // a call came on the current line
    uint32_t m_secondXid = 0;  // the first id other than RPC_XID on the current line
    QByteArray m_typed;
    QTimer m_status;
    int m_ticks = 0;
    QRandomGenerator m_random{20140305};
    double m_mixShare = 0;
    quint32 m_mixSeed = 0;
    QRandomGenerator m_mix;
    // The paced line: each chunk with the moment its last byte is through (m_paceClock, ns).
    struct PacedChunk {
        qint64 dueNs;
        QByteArray bytes;
    };
    int m_paceBaud = 0;
    QList<PacedChunk> m_paced;
    qint64 m_lineFreeNs = 0; // the line is busy until then
    QElapsedTimer m_paceClock;
    QTimer m_paceTimer;
    // The paced line inward, the same way.
    QList<PacedChunk> m_pacedIn;
    qint64 m_lineInFreeNs = 0;
    QTimer m_paceInTimer;
};

#pragma once
// The transaction ids of the calls on one connection, and what the tracker's
// replies show of them.
//
// The first call on a connection carries RPC_XID, as every call of a tracker that
// ignores ids must; each later call carries an id of its own (both attempts the
// same one), counted up. Each engine starts counting at a point drawn at random, and
// each new connection a random step further on, so that no reply kept from another
// process or an earlier connection (a gateway's buffer) carries the id of a call of
// this one.
//
// Echo is proven by what a fixed id cannot do: replies that carried the ids of
// EchoProof different calls, each in the reply to its own call. From then on only a
// frame with its call's id is that call's reply. A tracker whose replies show no
// echo NonEchoProof times (another id taken at the end of a wait; or only an earlier
// call's id seen, as long as no reply on the connection has carried its call's id) is
// taken not to echo: its calls carry RPC_XID again and its replies are taken as they
// come. Until one or the other is proven:
// - a frame with the call's own id is its reply;
// - a frame with an id this connection never gave (a constant, random bytes) is held
//   to the end of the attempt's wait, the reply only if none with the call's id comes
//   (a tracker that ignores ids always had its replies taken); when the id is that of
//   the frame held and taken last, it is a constant: the tracker does not echo;
// - a frame with the id of an earlier call of this connection (RPC_XID too, the first
//   call's) is set aside: it is what an echoing tracker's late or repeated reply
//   carries. Only when such an id has come more often than an echoing tracker could
//   send it (CopiesPerAttempt for each attempt of its call) is it a fixed id: the
//   tracker does not echo;
// - a frame with an id given on an earlier connection is never a reply.
// An echoing tracker that stops answering with its calls' ids (LostEchoProof calls in
// a row with only other ids) is no longer taken to echo: back to not known.

#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class TransactionIds {
public:
    enum class Peer { Unknown, Echoing, NotEchoing };
    // How a frame that arrived while a call waits stands to that call.
    enum class Frame {
        Own,      // it carries the call's id: its reply
        Foreign,  // not its reply: another id from a tracker that echoes, an id of an earlier
                  // call or of an earlier connection from one not known to echo
        Untold,   // the tracker does not echo, or the frame carries the id the attempt went out
                  // with before echo is known: the id tells nothing against it
        Doubtful, // the tracker is not known to echo yet and the frame carries an id this
                  // connection never gave: a stray frame as likely as the reply of a tracker that
                  // ignores ids; the reply only if none with the call's id comes in time
    };
    // What an attempt took as its reply.
    enum class Taken {
        Nothing,
        Own,    // a frame with the call's id
        Untold, // a frame with the id the attempt went out with (RPC_XID), or any of a tracker
                // that does not echo
        Held,   // a frame with an id this connection never gave, at the end of the wait
    };

    // Different calls whose replies carried their ids: this many, and the tracker echoes.
    static constexpr int EchoProof = 2;
    // Attempts of a tracker not known to echo that ended without a frame with their call's id
    // but with frames of other ids: this many, and it is taken not to echo.
    static constexpr int NonEchoProof = 2;
    // Exchanges of an echoing tracker in a row that got frames, none with their id, and timed
    // out: this many, and the tracker is no longer taken to echo (another one behind a gateway).
    static constexpr int LostEchoProof = 3;
    // Frames an echoing tracker may send with one attempt's id: its reply and one repetition.
    static constexpr int CopiesPerAttempt = 2;

    // draw: the random source of the first id and of the steps between connections (default:
    // the system's).
    explicit TransactionIds(std::function<uint32_t()> draw = {});

    // A new connection: the next call carries RPC_XID, and nothing is known of the tracker.
    void reset();
    Peer peer() const { return m_peer; }

    // The id of a new call.
    uint32_t startCall();
    uint32_t callXid() const { return m_xid; }
    // The id of the call's second attempt: its own, unless the tracker is not known to echo and
    // the first attempt with an id of its own got no frame at all (a tracker may answer only
    // RPC_XID): then RPC_XID.
    uint32_t retryXid(bool firstAttemptGotFrames);

    // A frame of good checksum (its bytes as received) that came while the call waits.
    Frame classify(const uint8_t* b, uint32_t n);
    // The wait of the call's current attempt has ended with `taken` as its reply (for Held: a
    // frame with the id `heldXid`).
    void endAttempt(Taken taken, std::optional<uint32_t> heldXid = std::nullopt);
    // The call ended with a frame taken (answered) or not; foreignSeen: frames with other ids
    // were set aside during it.
    void endCall(bool answered, bool foreignSeen);
    // True once after an echoing tracker was found no longer to echo (for the log).
    bool takeLostEcho();

private:
    struct SentCall {
        uint32_t xid;
        int attempts; // sent with this id
        int copies;   // frames with this id seen while calls waited
    };
    struct Range {
        uint32_t first;
        uint32_t end; // one past the last id given
        bool holds(uint32_t xid) const; // RPC_XID never is
    };
    // The step from one connection's ids to the next one's: 1 to this many.
    static constexpr uint32_t MaxConnectionStep = 4096;

    static std::optional<uint32_t> xidOf(const uint8_t* b, uint32_t n);
    static bool isReply(const uint8_t* b, uint32_t n);
    SentCall* sentCall(uint32_t xid);
    bool givenOnEarlierConnection(uint32_t xid) const;
    void echoSeen();
    void nonEchoSeen();

    std::function<uint32_t()> m_draw;
    Peer m_peer = Peer::Unknown;
    bool m_first = true;          // the next call is the first on the connection
    Range m_given{0, 0};          // the ids given to calls on this connection
    Range m_earlier{0, 0};        // those given on earlier connections
    uint32_t m_xid = 0;           // the call's id (its first attempt's)
    int m_attempt = 0;            // the attempt of the call that waits: 1 or 2
    bool m_fellBack = false;      // its second attempt went out with RPC_XID
    bool m_sawEarlier = false;    // the attempt saw a frame with an earlier call's id
    bool m_firstSawEarlier = false; // so did the call's first attempt
    bool m_echoedThisCall = false;  // the call's reply carried its id (counted once)
    int m_echoes = 0;             // calls whose replies carried their ids, while Unknown
    bool m_anyEcho = false;       // a reply on this connection carried its call's id
    std::optional<uint32_t> m_heldTaken; // the id of the frame held and taken last, while Unknown
    int m_nonEcho = 0;            // attempts that showed no echo, while Unknown
    int m_lostEcho = 0;           // timed-out exchanges in a row with only foreign frames
    bool m_lostEchoNote = false;  // echo was lost and not yet said
    static constexpr size_t KeptCalls = 64;
    // The connection's latest calls with ids of their own; RPC_XID, of the first call and the
    // attempts sent again with it, first.
    std::deque<SentCall> m_calls;
};

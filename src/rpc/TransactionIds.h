#pragma once
// The transaction ids of the calls on one connection, and what the tracker's
// replies show of them.
//
// The first call on a connection carries RPC_XID, as every call of a tracker that
// ignores ids must; each later call carries an id of its own (both attempts the
// same one). A tracker whose reply carries such an id back echoes ids: from then
// on only a frame with its call's id is that call's reply. A tracker whose replies
// to such calls carry another id (a fixed or arbitrary one), or that answers only
// RPC_XID, is told by NonEchoProof replies of that kind before any echo was seen:
// its calls then carry RPC_XID again and its replies are taken as before. Until then
// a frame without the id its attempt went out with is held to the end of the wait:
// one with that id may still come (a tracker that echoes shows itself by it).

#include <QtGlobal>
#include <cstdint>
#include <optional>

class TransactionIds {
public:
    enum class Peer { Unknown, Echoing, NotEchoing };
    // How a frame that arrived while a call waits stands to that call.
    enum class Frame {
        Own,      // it carries the call's id from a tracker that echoes: its reply
        Foreign,  // it carries another id from a tracker that echoes: not its reply
        Untold,   // the tracker does not echo, or the frame carries the id the attempt went out
                  // with before echo is known: the id tells nothing against it
        Doubtful, // the tracker is not known to echo yet and the frame carries another id: a late
                  // copy of an earlier reply or a stray frame as likely as the reply of a tracker
                  // that ignores ids; the reply only if none with the attempt's id comes in time
    };

    // Replies of a tracker not known to echo that did not carry their call's id (or came only
    // to a call sent again with RPC_XID): this many, and it is taken not to echo.
    static constexpr int NonEchoProof = 3;
    // Exchanges of an echoing tracker in a row that got frames, none with their id, and timed
    // out: this many, and the tracker is no longer taken to echo (another one behind a gateway).
    static constexpr int LostEchoProof = 3;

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
    // A frame of a tracker not known to echo was taken as the call's reply.
    void noteTakenUntold(const uint8_t* b, uint32_t n);
    // The call ended with a frame taken (answered) or not; foreignSeen: frames with other ids
    // were set aside during it.
    void endCall(bool answered, bool foreignSeen);

private:
    static std::optional<uint32_t> xidOf(const uint8_t* b, uint32_t n);
    static bool isReply(const uint8_t* b, uint32_t n);
    bool sentEarlier(uint32_t xid) const;
    bool sentOnEarlierConnection(uint32_t xid) const;
    void nonEchoSeen();

    Peer m_peer = Peer::Unknown;
    bool m_first = true; // the next call is the first on the connection
    static constexpr uint32_t FirstOwnXid = 0x11223345;
    uint32_t m_next = FirstOwnXid;     // the next id of a call of its own (never reused)
    uint32_t m_xid = 0;                // the call's id (its first attempt's)
    bool m_fellBack = false;           // its second attempt went out with RPC_XID
    int m_nonEcho = 0;                 // replies that showed no echo, while Unknown
    int m_lostEcho = 0;                // timed-out exchanges in a row with only foreign frames
    uint32_t m_earliest = FirstOwnXid; // the connection's own ids count up from here
    bool m_anyEarlier = false;         // a call of its own has ended on this connection
};

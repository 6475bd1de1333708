#pragma once
// The Telnet side of an RFC 2217 port: the bytes that ask for binary mode and
// COM-Port-Control, the line settings as COM-Port-Control requests, the doubling
// of 0xFF in what is sent, and an incremental receiver that takes Telnet commands
// out of what arrives (also when one is split across reads) and answers the
// server's option requests. It holds a server to bounds: a sub-negotiation of
// more than MaxSubnegotiationBytes, or more than MaxAnswers answers to option
// requests (a server that flips options without end), is a fault that ends the
// connection. Pure code over bytes, so it can be tested and fuzzed alone.

#include "link/SerialSettings.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Telnet {

enum : uint8_t {
    SE = 240, NOP = 241, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255,
};
enum Option : uint8_t { BINARY = 0, SGA = 3, COM_PORT = 44 };
// COM-Port-Control requests of the client (RFC 2217).
enum ComPortCommand : uint8_t { SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4, SET_CONTROL = 5 };

// What the client says at once: it will and wants binary mode and suppressed go-aheads,
// and it will use COM-Port-Control.
QByteArray Greeting();
// The line settings as COM-Port-Control requests: baud rate, data bits, parity, stop bits,
// flow control.
QByteArray ComPortSettings(const SerialSettings& s);
// Data as it goes on the wire: every 0xFF doubled and, outside binary mode (the client's
// sending side), every CR followed by a NUL.
QByteArray Escape(const char* data, qsizetype n, bool binary);

class Receiver {
public:
    // A server's sub-negotiation (a COM-Port-Control notification) is a few bytes.
    static constexpr int MaxSubnegotiationBytes = 512;
    // A server agrees to a handful of options once; it is answered this often at most.
    static constexpr int MaxAnswers = 100;

    // For a client that has sent the greeting.
    Receiver();
    // Takes the next bytes from the server: appends the data among them to `data` and the
    // answers to the server's option requests to `reply`.
    void feed(const uint8_t* bytes, size_t n, QByteArray& data, QByteArray& reply);
    // The server has agreed to COM-Port-Control (DO COM-PORT-OPTION); told once.
    bool takeComPortAgreed();
    // Both directions in binary mode.
    bool binary() const { return m_serverBinary && m_clientBinary; }
    // What the client sends goes in binary mode (the server said DO BINARY).
    bool sendsBinary() const { return m_clientBinary; }
    // Why the server is out of bounds; empty while it is not. What follows the fault is still
    // read as before, but the connection is to end.
    const QString& fault() const { return m_fault; }

private:
    void option(uint8_t verb, uint8_t opt, QByteArray& reply);
    void answer(uint8_t verb, uint8_t opt, QByteArray& reply);

    enum State : uint8_t { Data, Command, Verb, Sub, SubCommand, AfterCR };
    State m_state = Data;
    uint8_t m_verb = 0;
    int m_subBytes = 0; // of the sub-negotiation under way
    int m_answers = 0;
    QString m_fault;
    bool m_willSent[256] = {}; // the client has said WILL for the option
    bool m_doSent[256] = {};   // the client has said DO for the option
    bool m_serverBinary = false;
    bool m_clientBinary = false;
    bool m_comPortAgreed = false;
    bool m_comPortTold = false;
};

} // namespace Telnet

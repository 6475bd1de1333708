#include "link/Telnet.h"

namespace Telnet {

namespace {
void put(QByteArray& out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        out.append(char(b));
}
// A value inside a subnegotiation: 0xFF doubled there too.
void putEscaped(QByteArray& out, uint8_t b) {
    out.append(char(b));
    if (b == IAC) out.append(char(IAC));
}
void request(QByteArray& out, ComPortCommand cmd, std::initializer_list<uint8_t> value) {
    put(out, {IAC, SB, COM_PORT, cmd});
    for (uint8_t b : value)
        putEscaped(out, b);
    put(out, {IAC, SE});
}
bool supported(uint8_t opt) {
    return opt == BINARY || opt == SGA || opt == COM_PORT;
}
} // namespace

QByteArray Greeting() {
    QByteArray g;
    put(g, {IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, SGA, IAC, DO, SGA, IAC, WILL, COM_PORT});
    return g;
}

QByteArray ComPortSettings(const SerialSettings& s) {
    QByteArray out;
    const auto baud = static_cast<uint32_t>(s.baudRate());
    request(out, SET_BAUDRATE, {uint8_t(baud >> 24), uint8_t(baud >> 16), uint8_t(baud >> 8), uint8_t(baud)});
    request(out, SET_DATASIZE, {uint8_t(s.dataBits())});
    uint8_t parity = 1; // NONE
    switch (s.parity()) {
    case QSerialPort::OddParity:
        parity = 2;
        break;
    case QSerialPort::EvenParity:
        parity = 3;
        break;
    case QSerialPort::MarkParity:
        parity = 4;
        break;
    case QSerialPort::SpaceParity:
        parity = 5;
        break;
    default:
        break;
    }
    request(out, SET_PARITY, {parity});
    request(out, SET_STOPSIZE, {uint8_t(s.stopBits() == QSerialPort::TwoStop ? 2 : 1)});
    uint8_t control = 1; // no flow control
    if (s.flowControl() == QSerialPort::SoftwareControl) control = 2;
    if (s.flowControl() == QSerialPort::HardwareControl) control = 3;
    request(out, SET_CONTROL, {control});
    return out;
}

QByteArray Escape(const char* data, qsizetype n, bool binary) {
    QByteArray out;
    out.reserve(n + 8);
    for (qsizetype i = 0; i < n; ++i) {
        out.append(data[i]);
        if (uint8_t(data[i]) == IAC)
            out.append(char(IAC));
        else if (data[i] == '\r' && !binary)
            out.append('\0'); // a bare CR is no Telnet text
    }
    return out;
}

Receiver::Receiver() {
    // What the greeting asks for counts as asked: the server's agreement is not answered again.
    m_willSent[BINARY] = m_willSent[SGA] = m_willSent[COM_PORT] = true;
    m_doSent[BINARY] = m_doSent[SGA] = true;
}

void Receiver::feed(const uint8_t* bytes, size_t n, QByteArray& data, QByteArray& reply) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        switch (m_state) {
        case AfterCR:
            m_state = Data;
            // Outside binary mode a CR goes as CR NUL: the NUL is no data.
            if (b == 0 && !m_serverBinary) break;
            [[fallthrough]];
        case Data:
            if (b == IAC) {
                m_state = Command;
            } else {
                data.append(char(b));
                if (b == '\r' && !m_serverBinary) m_state = AfterCR;
            }
            break;
        case Command:
            if (b == IAC) {
                data.append(char(IAC)); // a doubled 0xFF is one data byte
                m_state = Data;
            } else if (b >= WILL) {
                m_verb = b;
                m_state = Verb;
            } else if (b == SB) {
                m_state = Sub;
                m_subBytes = 0;
            } else {
                m_state = Data; // NOP, GA and the other two-byte commands carry nothing for us
            }
            break;
        case Verb:
            option(m_verb, b, reply);
            m_state = Data;
            break;
        case Sub: // the server's notifications (line and modem state, answers): not used
            if (b == IAC) m_state = SubCommand;
            if (++m_subBytes > MaxSubnegotiationBytes && m_fault.isEmpty())
                m_fault = QStringLiteral("the gateway's Telnet sub-negotiation runs past %1 bytes")
                              .arg(MaxSubnegotiationBytes);
            break;
        case SubCommand:
            m_state = b == SE ? Data : Sub; // IAC IAC inside: a value byte; IAC SE: the end
            break;
        }
    }
}

void Receiver::option(uint8_t verb, uint8_t opt, QByteArray& reply) {
    if (!m_fault.isEmpty()) { // a server out of bounds is answered no more; its data is read as before
        QByteArray unsent;
        answer(verb, opt, unsent);
        return;
    }
    const qsizetype before = reply.size();
    answer(verb, opt, reply);
    if (reply.size() > before && ++m_answers > MaxAnswers && m_fault.isEmpty())
        m_fault = QStringLiteral("the gateway keeps changing Telnet options (more than %1 answers)")
                      .arg(MaxAnswers);
}

void Receiver::answer(uint8_t verb, uint8_t opt, QByteArray& reply) {
    // Only a change of state is answered, so two sides never answer each other in a loop.
    switch (verb) {
    case DO:
        if (!supported(opt)) {
            put(reply, {IAC, WONT, opt});
            break;
        }
        if (!m_willSent[opt]) put(reply, {IAC, WILL, opt});
        m_willSent[opt] = true;
        if (opt == BINARY) m_clientBinary = true;
        if (opt == COM_PORT) m_comPortAgreed = true;
        break;
    case DONT:
        if (m_willSent[opt]) put(reply, {IAC, WONT, opt});
        m_willSent[opt] = false;
        if (opt == BINARY) m_clientBinary = false;
        break;
    case WILL:
        if (opt != BINARY && opt != SGA) {
            put(reply, {IAC, DONT, opt});
            break;
        }
        if (!m_doSent[opt]) put(reply, {IAC, DO, opt});
        m_doSent[opt] = true;
        if (opt == BINARY) m_serverBinary = true;
        break;
    case WONT:
        if (m_doSent[opt]) put(reply, {IAC, DONT, opt});
        m_doSent[opt] = false;
        if (opt == BINARY) m_serverBinary = false;
        break;
    default:
        break;
    }
}

bool Receiver::takeComPortAgreed() {
    if (!m_comPortAgreed || m_comPortTold) return false;
    m_comPortTold = true;
    return true;
}
} // namespace Telnet

#include "TrackerServer.h"

#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
void put(QByteArray& b, uint32_t v) {
    char w[4];
    qToLittleEndian<uint32_t>(v, w);
    b.append(w, 4);
}
void putF(QByteArray& b, float v) { put(b, std::bit_cast<uint32_t>(v)); }
void putText(QByteArray& b, const QByteArray& text) {
    put(b, uint32_t(text.size()));
    b.append(text);
}
uint32_t arg(const QByteArray& call, int i) {
    const int at = 32 + 4 * i;
    return call.size() >= at + 4 ? qFromLittleEndian<uint32_t>(call.constData() + at) : 0;
}
float argF(const QByteArray& call, int i) { return std::bit_cast<float>(arg(call, i)); }
QByteArray frameOf(const QByteArray& payload) {
    const auto f = EncodeFrame(reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()));
    return QByteArray(reinterpret_cast<const char*>(f.data()), qsizetype(f.size()));
}
} // namespace

TrackerServer::TrackerServer(int fd, TrackerModel& model, QObject* parent)
    : QObject(parent), m_fd(fd), m_model(model), m_readNotifier(fd, QSocketNotifier::Read),
      m_writeNotifier(fd, QSocketNotifier::Write) {
    m_writeNotifier.setEnabled(false);
    m_rx.onText = [this](uint8_t c) { typed(c); };
    m_rx.onPack = [this](EStatus st, uint32_t& n, uint8_t* b) {
        if (st == ok && n > 0) onCall(QByteArray(reinterpret_cast<const char*>(b), qsizetype(n) - 1));
    };
    m_model.printLine = [this](const QByteArray& line) { print(line); };
    connect(&m_readNotifier, &QSocketNotifier::activated, this, &TrackerServer::readable);
    connect(&m_writeNotifier, &QSocketNotifier::activated, this, &TrackerServer::writable);
    connect(&m_status, &QTimer::timeout, this, &TrackerServer::statusTick);
}

void TrackerServer::readable() {
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            m_rx.Feed(reinterpret_cast<const uint8_t*>(buf), size_t(n));
            continue;
        }
        if (n < 0 && errno == EIO) {
            // Nobody holds the device end open: wait a little instead of spinning.
            m_readNotifier.setEnabled(false);
            QTimer::singleShot(200, this, [this] { m_readNotifier.setEnabled(true); });
        }
        break;
    }
}

void TrackerServer::queue(const QByteArray& bytes) {
    m_out += bytes;
    writable();
}

void TrackerServer::writable() {
    while (!m_out.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_out.constData(), size_t(m_out.size()));
        if (n <= 0) break;
        m_out.remove(0, n);
    }
    m_writeNotifier.setEnabled(!m_out.isEmpty());
}

void TrackerServer::print(const QByteArray& line) { queue(line + "\r\n"); }

void TrackerServer::startStatusOutput() {
    print(m_model.identity() + " ready");
    m_status.start(1000);
}

void TrackerServer::statusTick() {
    ++m_ticks;
    const uint32_t level = m_model.logLevel();
    if (level >= eEXTENSIVE || (level == eSHORT && m_ticks % 5 == 0)) print(m_model.statusLine());
    else m_model.advance(); // events still happen without output
}

void TrackerServer::typed(uint8_t c) {
    // The controller echoes what is typed at it, a line at a time.
    if (c == '\r' || c == '\n') {
        if (!m_typed.isEmpty()) print("typed: " + m_typed);
        m_typed.clear();
    } else if (m_typed.size() < 80) {
        m_typed.append(char(c));
    }
}

void TrackerServer::onCall(const QByteArray& call) {
    ++callsReceived;
    if (call.size() < 32) return;
    if (faults.dropFirst) {
        if (call != m_lastDropped) {
            m_lastDropped = call;
            return;
        }
        m_lastDropped.clear();
    }
    if (faults.dropShare > 0 && m_random.generateDouble() < faults.dropShare) return;
    const QByteArray reply = answer(call);
    if (reply.isEmpty()) return;

    QByteArray bytes;
    if (faults.textInStream) bytes += "note: text inside the stream\r\n";
    if (faults.strayFrame) {
        // An unasked frame that arrives while no call waits.
        QByteArray stray(20, '\0');
        put(stray, 0xDEADBEEF);
        QTimer::singleShot(faults.lateMs + 30, this, [this, stray] { queue(frameOf(stray)); });
    }
    QByteArray frame = frameOf(reply);
    if (faults.badChecksum) frame[frame.size() - 2] = char(frame[frame.size() - 2] == 0x55 ? 0x56 : 0x55);
    if (faults.cutReply) frame.truncate(frame.size() / 2);
    bytes += frame;
    ++repliesSent;
    if (faults.lateMs > 0)
        QTimer::singleShot(faults.lateMs, this, [this, bytes] { queue(bytes); });
    else
        queue(bytes);
}

QByteArray TrackerServer::answer(const QByteArray& call) {
    const uint32_t proc = qFromBigEndian<uint32_t>(call.constData() + 20);
    QByteArray r;
    r.append(call.left(4));            // xid
    r.append("\0\0\0\1", 4);           // REPLY
    r.append(QByteArray(12, '\0'));    // accepted, no verifier, success
    TrackerModel& m = m_model;
    switch (proc) {
    case 0: put(r, m.version()); putText(r, m.identity()); break;
    case 1: {
        TIROM b{};
        if (call.size() >= 32 + 148) std::memcpy(&b, call.constData() + 32, 148);
        m.setRom(b);
        break;
    }
    case 2: r.append(reinterpret_cast<const char*>(&m.rom()), 148); put(r, m.romStatus()); break;
    case 3: put(r, m.romRw(arg(call, 0))); break;
    case 4: m.setDateTime({arg(call, 0), arg(call, 1), arg(call, 2), arg(call, 3), arg(call, 4), arg(call, 5),
                           arg(call, 6)}); break;
    case 5: {
        const TRTC t = m.dateTime();
        for (uint32_t w : {t.yy, t.mm, t.dd, t.ho, t.mi, t.se, t.dw}) put(r, w);
        break;
    }
    case 6: put(r, m.setMode(arg(call, 0))); break;
    case 7: put(r, m.mode()); put(r, m.submode()); break;
    case 8: put(r, m.setPos(arg(call, 0), argF(call, 1), argF(call, 2))); break;
    case 9: {
        const auto p = m.position();
        put(r, m.mode());
        put(r, m.submode());
        for (float v : p.trg) putF(r, v);
        for (float v : p.pos) putF(r, v);
        for (int32_t v : p.raw) put(r, uint32_t(v));
        put(r, p.flg);
        break;
    }
    case 10: for (float v : m.sun()) putF(r, v); break;
    case 11: put(r, m.getMem(arg(call, 0), arg(call, 1))); break;
    case 12: {
        uint32_t adr = arg(call, 0);
        int32_t n = int32_t(arg(call, 1)), v = int32_t(arg(call, 2));
        m.setMem(adr, n, v);
        put(r, adr);
        put(r, uint32_t(n));
        put(r, uint32_t(v));
        break;
    }
    case 13: put(r, uint32_t(m.findZero(int32_t(arg(call, 0))))); break;
    case 15: m.advance(); put(r, m.axisStatus()); break;
    case 16: putText(r, m.logEntry(int32_t(arg(call, 0)))); break;
    case 17: m.runMotors(int32_t(arg(call, 0)), int32_t(arg(call, 1)), int32_t(arg(call, 2))); break;
    case 18: for (float v : m.adc(arg(call, 0))) putF(r, v); break;
    case 19: put(r, m.setLogLevel(arg(call, 0))); break;
    default: return {};
    }
    return r;
}

/*
 * Feeds the bytes the socket notifier reports on the pty's controlling end into a receive state
 * machine. Its callbacks collect loose text, and decoded frames stamped with the milliseconds
 * since construction, then pass each frame to onFrame. Replies go back through the pty, at once or
 * after a single-shot timer.
 */
#include "ScriptedPeer.h"

#include <QTimer>

ScriptedPeer::ScriptedPeer(Pty& pty) : m_pty(pty), m_notifier(pty.masterFd(), QSocketNotifier::Read) {
    m_clock.start();
    m_rx.onText = [this](uint8_t c) { text.append(char(c)); };
    m_rx.onPack = [this](EStatus st, uint32_t& n, uint8_t* b) {
        // n counts the trailing checksum byte, which is dropped; an n of 0 gives an empty payload.
        frames.append({QByteArray(reinterpret_cast<const char*>(b), n > 0 ? n - 1 : 0), st, m_clock.elapsed()});
        if (onFrame) onFrame(frames.last(), static_cast<int>(frames.size()) - 1);
    };
    connect(&m_notifier, &QSocketNotifier::activated, this, &ScriptedPeer::readable);
}

void ScriptedPeer::readable() {
    const QByteArray bytes = m_pty.readAvailable();
    m_rx.Feed(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

QByteArray ScriptedPeer::frame(const QByteArray& payload) {
    const auto f = EncodeFrame(reinterpret_cast<const uint8_t*>(payload.constData()), payload.size());
    return QByteArray(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
}

QByteArray ScriptedPeer::replyFrame(const QByteArray& results) {
    QByteArray payload(20, '\0');
    payload[3] = 0x44; // any header is accepted; this one resembles a real reply
    payload[7] = 1;
    return frame(payload + results);
}

void ScriptedPeer::send(const QByteArray& bytes, int delayMs) {
    if (delayMs <= 0) {
        m_pty.write(bytes);
        return;
    }
    // bytes is captured by value, so the caller's array may be gone when the timer writes it.
    QTimer::singleShot(delayMs, this, [this, bytes] { m_pty.write(bytes); });
}

void ScriptedPeer::hangUp() {
    stop();
    // Deferring the closes lets a call from onFrame return through Feed and readable before the
    // descriptors go away.
    QTimer::singleShot(0, this, [this] {
        m_pty.closeSlave();
        m_pty.closeMaster();
    });
}

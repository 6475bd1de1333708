#pragma once
// Plays the controller on the controlling end of a pseudo-terminal: decodes the
// frames the program sends and answers as the test's script says.

#include "Pty.h"
#include "link/Framing.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <functional>

class ScriptedPeer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedPeer(Pty& pty);

    struct Frame {
        QByteArray payload; // without the checksum byte
        EStatus verdict;
        qint64 atMs;        // when it arrived, from the peer's start
    };
    QList<Frame> frames;
    QByteArray text; // bytes outside frames (typed keys)

    // Called for every frame the program sends; answer with reply()/send().
    std::function<void(const Frame&, int index)> onFrame;

    // An intact reply frame: a 20-byte header and the results.
    static QByteArray replyFrame(const QByteArray& results);
    static QByteArray frame(const QByteArray& payload);
    void send(const QByteArray& bytes, int delayMs = 0);
    // Stops listening (before the controlling end is closed).
    void stop() { m_notifier.setEnabled(false); }
    // Takes nothing more and, once the event loop turns, closes both ends the test holds: the
    // device is gone for the program. From onFrame: a peer that takes a call and hangs up.
    void hangUp();

private:
    void readable();
    Pty& m_pty;
    TRxMachine m_rx;
    QSocketNotifier m_notifier;
    QElapsedTimer m_clock;
};

#pragma once
// The controller's side of the serial line: reads call frames from a file
// descriptor (the controlling end of a pseudo-terminal), answers each through
// the model, prints text lines between frames, and can misbehave on purpose.

#include "TrackerModel.h"
#include "link/Framing.h"

#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

struct TrackerFaults {
    double dropShare = 0;     // share of calls that get no reply (0..1)
    bool dropFirst = false;   // no reply to a first attempt; its repetition is answered
    int lateMs = 0;           // each reply is held back this long
    bool badChecksum = false; // replies carry a wrong checksum
    bool strayFrame = false;  // an unasked frame follows each reply 30 ms later
    bool textInStream = false;// a text line goes before each reply
    bool cutReply = false;    // replies stop short of their end byte
};

class TrackerServer : public QObject {
    Q_OBJECT
public:
    TrackerServer(int fd, TrackerModel& model, QObject* parent = nullptr);

    TrackerFaults faults;
    int callsReceived = 0;
    int repliesSent = 0;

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

    int m_fd;
    TrackerModel& m_model;
    TRxMachine m_rx;
    QSocketNotifier m_readNotifier;
    QSocketNotifier m_writeNotifier;
    QByteArray m_out;
    QByteArray m_lastDropped;
    QByteArray m_typed;
    QTimer m_status;
    int m_ticks = 0;
    QRandomGenerator m_random{20140305};
};

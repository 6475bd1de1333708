#pragma once
// A small, plausible model of the tracker's controller: parameter block in RAM
// and flash, a running clock, modes and the daily sub-mode cycle, two axes that
// move toward their targets, zero searches, motors, a sun sensor, analogue
// signals, a memory area, a message log and a log level.
//
// Conventions of this model (the controller's own choices):
// - Tracker co-ordinates: PA is the azimuth from south (west positive), SA the
//   elevation, both in radians. Astronomical targets become tracker targets by
//   subtracting the block's axis offsets (counts).
// - GetPos: trg = {target PA astro, target SA astro, target PA tracker,
//   target SA tracker}, pos = {PA astro, SA astro, PA tracker, SA tracker},
//   raw = {encoder PA, encoder SA, Hall PA, Hall SA} (9380 encoder counts per
//   turn, 3 Hall counts per encoder count, both from the tracker angle),
//   flg = axis status flags. In SUN and CLOCK mode the astronomical target is
//   the sun (while it stands above the block's low elevation).
// - SetPos answers 0 (accepted), 1 (target beyond the travel range: clipped),
//   3 (not in REMOTE or test mode).
// - FindZero: bits 0/1 search PA ccw/cw, bits 8/9 search SA ccw/cw; a search takes
//   2 s; answer 0, or -1 when no axis is asked for.
// - RunMotors: rates in encoder counts per second, flag 0 stops both motors.
// - Memory: any address; sizes 1, 2, 4. SetMem with a negative size code
//   (-1, -2, -4) reads that many bytes without writing and answers the value;
//   other codes are refused with size code 0 in the answer.
// - ROMPrw: 0 flash to RAM, 1 RAM to flash, 2 erase flash (to the default
//   block); answer 0, or 1 for another code. GetROMP's romstatus is 0 when RAM
//   equals flash, 1 when it differs.
// - Clock: SetDateTime takes a two-digit year (2000 + yy mod 100) and keeps the
//   day of week as sent, running on from it day by day; a date that does not
//   exist (31.02.) is refused with a log entry and the clock runs on as it was.
// - Message log: one entry per event (mode and sub-mode changes, clock set, zero
//   found, limits), "nnnn hh:mm:ss text"; entries keep their index until
//   GetLog(-1) clears the log and answers "log cleared". A full log (1000
//   entries) keeps its first entries and ends with a "log full" entry.
// - ADC signals: 0 supply, 1 temperature, 2 PA motor current, 3 SA motor
//   current, 4..7 sun-sensor quadrants; raw = 12-bit counts of a 3.3 V
//   converter, volts, physical = V, degrees Celsius, A, A, plain.

#include "common/AT91def.h"
#include "params/IROM.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <array>
#include <functional>

class TrackerModel {
public:
    // monotonicMs: a steady millisecond clock, first read when the model is first used; the RTC
    // shows startTime at that moment.
    TrackerModel(std::function<qint64()> monotonicMs, const QDateTime& startTime);

    // Text lines the controller prints between frames, and at which remote level.
    std::function<void(const QByteArray& line)> printLine;

    void advance(); // brings the axes, searches and events up to now

    uint32_t version() const { return 0x101; }
    QByteArray identity() const { return m_identity; }
    // Another identity text (a test's tracker whose text holds control characters).
    void setIdentity(const QByteArray& text) { m_identity = text; }
    void setRom(const TIROM& rom) { m_ram = rom; }
    const TIROM& rom() const { return m_ram; }
    uint32_t romStatus() const;
    uint32_t romRw(uint32_t op);
    void setDateTime(const TRTC& t);
    TRTC dateTime() const;
    uint32_t setMode(uint32_t mode);
    uint32_t mode() const { return m_mode; }
    Esubm submode() const;
    uint32_t setPos(uint32_t cosys, float p1, float p2);
    struct PosReport {
        float trg[4];
        float pos[4];
        int32_t raw[4];
        uint32_t flg;
    };
    PosReport position();
    std::array<float, 4> sun();
    uint32_t getMem(uint32_t adr, uint32_t n) const;
    void setMem(uint32_t& adr, int32_t& n, int32_t& value);
    int32_t findZero(int32_t search);
    uint32_t axisStatus() const;
    QByteArray logEntry(int32_t n);
    void runMotors(int32_t flag, int32_t pa, int32_t sa);
    std::array<float, 8> adc(uint32_t sigmode);
    uint32_t setLogLevel(uint32_t level);
    uint32_t logLevel() const { return m_logLevel; }
    // One line of the periodic status output.
    QByteArray statusLine();
    QDateTime now() const;

    static constexpr double Speed = 0.1;         // rad/s toward a target
    static constexpr qint64 SearchMs = 2000;     // one zero search
    static constexpr int MaxLogEntries = 1000;   // the message log's capacity

private:
    struct Axis {
        double pos = 0, target = 0;
        double rate = 0;      // rad/s while the motor runs freely
        bool running = false;
        bool moving = false;  // moved during the last advance
        qint64 searchUntil = -1;
        uint32_t flags = 0;   // this axis's six flags, in the PA bit positions
    };
    void event(const QByteArray& text);
    double limit(int axis, int end) const;
    uint8_t peek(uint32_t adr) const;

    std::function<qint64()> m_ms;
    qint64 m_last = 0;
    QDateTime m_rtcBase;
    qint64 m_rtcSetAt = 0;
    TIROM m_ram{}, m_flash{};
    uint32_t m_mode = INIT;
    uint32_t m_logLevel = eSHORT;
    Axis m_axis[2];
    QHash<uint32_t, uint8_t> m_mem;
    QList<QByteArray> m_log;
    QByteArray m_identity = "KORVA tracker controller (virtual) 1.0";
    int m_logNumber = 0;
    int m_loggedSubmode = -1; // the sub-mode last seen by advance()
    qint64 m_dwSet = -1;      // the day of week sent with the last clock setting (-1: none)
};
